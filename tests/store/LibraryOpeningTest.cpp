/*
 * Tests opening a library file. An older library is migrated through every migration and its odd
 * rows are read leniently. The text column is moved to the end of each row while the full-text
 * index, the rich text and the counts are kept. Texts near the listed bound are cut just as
 * freshly written ones, and a fresh folder gets a new file. Faults are handled: a corrupt file is
 * moved aside, while a locked, unopenable or read-only file is left alone and the store runs in
 * memory, each case with a single critical message. LibraryOpening gives every test its own
 * temporary folder, and OpeningFaults captures critical messages between SetUp and TearDown.
 */
#include "StoreFixture.h"
#include "store/LibraryFilter.h"
#include "store/LibraryMigrations.h"
#include "store/SharedStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class LibraryOpening : public testing::Test
{
protected:
    // The library lives at Clip/library.sqlite inside the temporary folder; the tests that open
    // the Clip folder through SharedStore expect this same file.
    QString databasePath() const { return dir.filePath(u"Clip/library.sqlite"_s); }

    // A library as an older version left it: only the first six migrations.
    void createOlderLibrary()
    {
        // The Clip folder is made before the file is opened inside it.
        QDir().mkpath(dir.filePath(u"Clip"_s));
        const auto db = Database::openFile(databasePath());
        // Applies only the first six migrations, v1 through v6, leaving the rest for the store to
        // apply when it opens the file.
        db->migrate(libraryMigrations().mid(0, 6));
        db->write([](Connection &c) {
            // Nine placeholders and three literals fill the twelve columns. The second timestamp
            // has no seconds, to check that such a value still reads back.
            const QString insert = u"INSERT INTO clip (id, createdAt, updatedAt, kind, text, "
                                   "contentHash, aiState, collection, userCollection, tags, note, "
                                   "userTags) VALUES (?, '2026-01-01 10:00:00.000', "
                                   "'2026-01-01 10:00', ?, ?, ?, ?, ?, ?, ?, 'hello there', ?)"_s;
            c.execute(insert, {u"0B9F3E0A-1C2D-4E5F-8A9B-0C1D2E3F4A5B"_s, u"url"_s,
                               u"https://example.org"_s, u"h1"_s, u"done"_s, u"todo"_s, u"ideas"_s,
                               u"[\"web\"]"_s, QVariant()});
            // A malformed row: an id that is not a UUID, a kind and an AI state the code does not
            // know, unparseable tags, and user tags that are numbers, not strings.
            c.execute(insert, {u"not-a-uuid"_s, u"video"_s, u"odd"_s, u"h2"_s, u"filing"_s,
                               u"read"_s, u"todo"_s, u"{broken"_s, u"[1,2]"_s});
        });
    }

    // Lists the recorded migration identifiers in insertion order, so a migration applied twice
    // would appear twice.
    QStringList recordedMigrations()
    {
        const auto db = Database::openFile(databasePath());
        return db->read([](Connection &c) {
            return c.rows(u"SELECT identifier FROM migration ORDER BY rowid"_s, {},
                          [](const Row &row) { return row.text(u"identifier"_s); });
        });
    }

    QTemporaryDir dir;
};

TEST_F(LibraryOpening, OlderLibraryReachesTheLastMigrationWithItsRows)
{
    createOlderLibrary();
    const auto store = LibraryStore::openFile(databasePath(), dir.filePath(u"Clip/images"_s));
    const QList<Clip> clips = store->exportable();
    ASSERT_EQ(clips.size(), 2);

    // Looked up by its lowercase id, the row stored with an uppercase id must still be found.
    const Clip link = *store->clip(QUuid::fromString(u"0b9f3e0a-1c2d-4e5f-8a9b-0c1d2e3f4a5b"_s));
    EXPECT_EQ(link.kind, ClipKind::Url);
    EXPECT_EQ(link.origin, ClipOrigin::User);
    EXPECT_FALSE(link.kept);
    EXPECT_EQ(link.collection, std::nullopt) << "the former todo shelf is gone";
    EXPECT_EQ(link.userCollection, Collection::Ideas);
    EXPECT_EQ(link.tags, QStringList{u"web"_s});
    // The stored update time without seconds reads back as exactly 10:00 UTC.
    EXPECT_EQ(link.updatedAt, QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(link.readingMinutes, std::nullopt);

    // The order of exportable() is not assumed: the odd clip is whichever one is not the link.
    const Clip odd = clips[0].id == link.id ? clips[1] : clips[0];
    EXPECT_EQ(odd.kind, ClipKind::Text) << "unknown kinds read as text";
    EXPECT_EQ(odd.aiState, AIState::Pending) << "unknown states read as pending";
    EXPECT_EQ(odd.userCollection, std::nullopt);
    EXPECT_TRUE(odd.tags.isEmpty());
    EXPECT_EQ(odd.userTags, std::nullopt);
    // Even an id that is not a UUID yields a non-null id, so the clip stays addressable.
    EXPECT_FALSE(odd.id.isNull());

    const QStringList expected{u"v1"_s,
                               u"v2-agent-clips"_s,
                               u"v3-person-owned"_s,
                               u"v4-reading"_s,
                               u"v5-digest"_s,
                               u"v6-reading-value"_s,
                               u"v7-media"_s,
                               u"v8-no-todo-shelf"_s,
                               u"v9-site-rules"_s,
                               u"v10-created-index"_s,
                               u"v11-rich-text"_s,
                               u"v12-list-orders"_s,
                               u"v13-summary-orders"_s,
                               u"v14-source-facet"_s,
                               u"v15-forgotten-words"_s,
                               u"v16-secret-expiry"_s,
                               u"v17-text-last"_s,
                               u"v18-indexed-beginning"_s,
                               u"v19-room-refusals"_s};
    EXPECT_EQ(recordedMigrations(), expected);
    LibraryStore::openFile(databasePath(), dir.filePath(u"Clip/images"_s));
    // Opening the library a second time must record no further migrations.
    EXPECT_EQ(recordedMigrations(), expected) << "reopening applies nothing twice";
}

// A library from before the text moved to the end of its rows. The rows' numbers have a
// gap, as after any removal: the full-text index knows rows by number.
TEST_F(LibraryOpening, TextMovesToTheEndOfTheRowsKeepingRowsIndexRichTextAndCounts)
{
    const QDateTime created(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);
    const QString longText =
        u"heronfield opens the log\n"_s + u"a line of output\n\n"_s.repeated(1000);
    Clip longClip = StoreTest::textClip(longText, created);
    longClip.pinned = true;
    const Clip shortClip = StoreTest::textClip(u"kestrel notes"_s, created.addSecs(1));
    const Clip removed = StoreTest::textClip(u"removed before"_s, created.addSecs(2));
    Clip deleted = StoreTest::textClip(u"deleted before"_s, created.addSecs(3));
    deleted.deletedAt = created.addSecs(4);
    QDir().mkpath(dir.filePath(u"Clip"_s));
    // Stops after v16, the layout from before the text column moved last.
    Database::openFile(databasePath())->migrate(libraryMigrations().mid(0, 16));
    Database::openFile(databasePath())->write([&](Connection &db) {
        // The clip inserted first and then deleted leaves a gap in row numbers, so a migration
        // that renumbered rows would point the full-text index at the wrong clips.
        for (const Clip &clip : {removed, longClip, shortClip, deleted})
            StoreTest::insertIntoOlderLibrary(db, ClipRecord{clip, false, std::nullopt});
        db.execute(u"DELETE FROM clip WHERE id = ?"_s, {ClipRecord::idText(removed.id)});
        db.execute(u"INSERT INTO clipRich (clipId, html) VALUES (?, ?)"_s,
                   {ClipRecord::idText(longClip.id), QByteArray("<b>heronfield</b>")});
        // Saved after the deletion, as a copy's rich text could be.
        db.execute(u"INSERT INTO clipRich (clipId, html) VALUES (?, ?)"_s,
                   {ClipRecord::idText(deleted.id), QByteArray("<b>deleted</b>")});
    });

    const auto store = LibraryStore::openFile(databasePath(), dir.filePath(u"Clip/images"_s));
    const QList<Clip> listed =
        store->fetch(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .limit = 10});
    // Only the long and short clips are listed; the removed clip and the soft-deleted clip are
    // absent.
    ASSERT_EQ(listed.size(), 2);
    // A list carries only the first TextCut::carried units and a cut record, while whole() fetches
    // the full text.
    EXPECT_EQ(listed[0].text, longText.left(TextCut::carried));
    EXPECT_EQ(listed[0].cut, TextCut::of(longText));
    EXPECT_EQ(store->whole(listed[0]).value().text, longText);
    EXPECT_EQ(listed[1].text, shortClip.text);
    EXPECT_EQ(listed[1].cut, std::nullopt);
    EXPECT_EQ(store->rich(longClip.id)->html(), QByteArray("<b>heronfield</b>"));
    EXPECT_EQ(store->rich(deleted.id), std::nullopt) << "a deleted clip keeps no words";

    // Queries the full-text index joined to clips by row number, so an index left on old row
    // numbers returns wrong ids or none.
    const auto indexed = [this](const QString &word) {
        return Database::openFile(databasePath())->read([&word](Connection &db) {
            return db.rows(u"SELECT clip.id FROM clip_fts JOIN clip ON clip.rowid = clip_fts.rowid "
                           "WHERE clip_fts MATCH ?"_s,
                           {word}, [](const Row &row) { return row.text(u"id"_s); });
        });
    };
    EXPECT_EQ(indexed(u"heronfield"_s), QStringList{ClipRecord::idText(longClip.id)});
    store->update(shortClip.id, [](Clip &clip) { clip.text = u"plover notes"_s; });
    // After an edit, the old word no longer matches and the new word matches the edited clip.
    EXPECT_EQ(indexed(u"kestrel"_s), QStringList()) << "the index follows edits";
    EXPECT_EQ(indexed(u"plover"_s), QStringList{ClipRecord::idText(shortClip.id)});
    store->deleteClip(longClip.id);
    // The long clip was the only pinned one, so deleting it must bring the pinned count to zero.
    EXPECT_EQ(store->counts().value(u"_pinned"_s), 0) << "the counts follow deletions";
    EXPECT_EQ(store->rich(longClip.id), std::nullopt);

    const QStringList columns = Database::openFile(databasePath())->read([](Connection &db) {
        return db.rows(u"SELECT name FROM pragma_table_info('clip')"_s, {},
                       [](const Row &row) { return row.text(u"name"_s); });
    });
    EXPECT_EQ(columns.last(), u"text"_s) << "a column after a long text is reached by walking it";
}

// Texts near the bound a list carries, written before the text moved last, are listed as
// the same texts written since.
TEST_F(LibraryOpening, TextsNearTheListedBoundAreListedAsIfWrittenNow)
{
    const QDateTime created(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);
    const QStringList texts{
        u"語"_s.repeated(16000),         // more bytes than a list carries, fewer units
        u"a"_s + u"😀"_s.repeated(10000), // a pair of surrogates across the bound
        u"x"_s.repeated(TextCut::carried),
        u"x"_s.repeated(TextCut::carried + 1),
    };
    QList<Clip> clips;
    for (const QString &text : texts)
        clips.append(StoreTest::textClip(text, created.addSecs(clips.size())));
    QDir().mkpath(dir.filePath(u"Clip"_s));
    Database::openFile(databasePath())->migrate(libraryMigrations().mid(0, 16));
    Database::openFile(databasePath())->write([&](Connection &db) {
        for (const Clip &clip : clips)
            StoreTest::insertIntoOlderLibrary(db, ClipRecord{clip, false, std::nullopt});
    });
    const auto migrated = LibraryStore::openFile(databasePath(), dir.filePath(u"Clip/images"_s));
    // The same clips ingested through the current code into an in-memory store give the listing to
    // match.
    const auto written = LibraryStore::openInMemory(dir.filePath(u"Clip/images"_s));
    for (const Clip &clip : clips)
        written->ingest(clip);

    const LibraryFilter newest{.scope = LibraryFilter::Scope::timeline(), .limit = 10};
    const QList<Clip> expected = written->fetch(newest);
    const QList<Clip> listed = migrated->fetch(newest);
    ASSERT_EQ(listed.size(), texts.size());
    for (qsizetype index = 0; index < listed.size(); ++index) {
        // Both the listed text and its cut record must match for each clip, so a boundary cut
        // differently in either store shows up here.
        EXPECT_EQ(listed[index].text, expected[index].text) << index;
        EXPECT_EQ(listed[index].cut, expected[index].cut) << index;
    }
}

TEST_F(LibraryOpening, FreshFolderGetsANewLibrary)
{
    const auto store = SharedStore::open(dir.filePath(u"Clip"_s));
    // The file is expected to exist after the first ingest into a folder that had none.
    store->ingest(StoreTest::textClip(u"kept"_s, QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(QFile::exists(databasePath()));
}

// A global because a Qt message handler is a plain function with no context; SetUp clears it
// before each test.
QStringList faults;

void captureFault(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only critical messages are kept, so other logging does not disturb the single-fault checks.
    if (type == QtCriticalMsg)
        faults.append(message);
}

class OpeningFaults : public LibraryOpening
{
protected:
    void SetUp() override
    {
        faults.clear();
        // The previous handler is kept so that TearDown can restore it even when a test fails.
        previous = qInstallMessageHandler(captureFault);
        QDir().mkpath(dir.filePath(u"Clip"_s));
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    QStringList folderEntries() const
    {
        // Sorted, so the moved-aside file follows library.sqlite in the checks.
        QStringList entries = QDir(dir.filePath(u"Clip"_s))
                                  .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        entries.sort();
        return entries;
    }

    QtMessageHandler previous = nullptr;
};

TEST_F(OpeningFaults, CorruptLibraryIsMovedAside)
{
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of text that SQLite cannot read as a database.
    file.write(QByteArray(4096, 'x'));
    file.close();
    // The manual clock supplies the seconds in the moved-aside name, letting the test build the
    // expected name exactly.
    const ManualClock clock;
    const auto store = SharedStore::open(dir.filePath(u"Clip"_s), clock);
    store->ingest(StoreTest::textClip(u"fresh"_s, QDateTime::currentDateTimeUtc()));

    const QStringList entries = folderEntries();
    // The folder must hold the new library and the moved-aside copy, nothing else.
    ASSERT_EQ(entries.size(), 2) << qPrintable(entries.join(u' '));
    EXPECT_EQ(entries[0], u"library.sqlite"_s);
    EXPECT_EQ(entries[1],
              u"library.sqlite.corrupt-"_s + QString::number(clock.now().toSecsSinceEpoch()));
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].startsWith(u"library unreadable, moved aside: file is not a database"_s))
        << qPrintable(faults[0]);
}

TEST_F(OpeningFaults, LockedLibraryIsLeftAloneAndTheStoreRunsInMemory)
{
    const Clip kept = StoreTest::textClip(u"kept"_s, QDateTime::currentDateTimeUtc());
    // Puts a clip in the file first, so the test can later show the file was left untouched.
    LibraryStore::openFile(databasePath(), {})->ingest(kept);

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &other), SQLITE_OK);
    // Another connection holds an exclusive transaction while the store opens, so the open fails;
    // the lock is released straight afterwards.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto store = SharedStore::open(dir.filePath(u"Clip"_s));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The clip on disk is not visible, showing the store fell back to memory.
    EXPECT_FALSE(store->clip(kept.id)) << "the store runs in memory";
    EXPECT_EQ(folderEntries(), QStringList{u"library.sqlite"_s});
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].startsWith(u"library unavailable, running in memory: "_s));
    // Once the lock is gone, the file still holds the clip, so the failed open did not move or
    // empty it.
    EXPECT_TRUE(LibraryStore::openFile(databasePath(), {})->clip(kept.id));
}

TEST_F(OpeningFaults, UnopenableLibraryIsLeftAlone)
{
    // A folder sits where the library file should be, so the file cannot be opened as a database.
    QDir().mkpath(databasePath()); // a folder where the file should be
    const auto store = SharedStore::open(dir.filePath(u"Clip"_s));
    store->ingest(StoreTest::textClip(u"in memory"_s, QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(QFileInfo(databasePath()).isDir());
    EXPECT_EQ(folderEntries(), QStringList{u"library.sqlite"_s});
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].startsWith(u"library unavailable, running in memory: "_s));
}

TEST_F(OpeningFaults, ReadOnlyLibraryIsLeftAlone)
{
    // Permission bits do not restrict root, so under root the open would succeed and the test
    // could not fail it.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    LibraryStore::openFile(databasePath(), {});
    // The file becomes read-only and the folder unwritable, so the library cannot be written.
    QFile::setPermissions(databasePath(), QFile::ReadOwner);
    QFile::setPermissions(dir.filePath(u"Clip"_s), QFile::ReadOwner | QFile::ExeOwner);
    const auto store = SharedStore::open(dir.filePath(u"Clip"_s));
    // Write permission is restored once the store has opened, so the temporary folder can be
    // removed at the end.
    QFile::setPermissions(dir.filePath(u"Clip"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The ingest goes to the in-memory store; the folder must still hold only the original file.
    store->ingest(StoreTest::textClip(u"in memory"_s, QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(folderEntries(), QStringList{u"library.sqlite"_s});
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].startsWith(u"library unavailable, running in memory: "_s));
}

} // namespace

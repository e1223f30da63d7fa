/*
 * Checks that the words of removed clips leave the library file, its rollback journal and its
 * write-ahead log, and not only the search results, while other clips stay findable.
 * LibraryFileTest holds a store on a ManualClock and looks for words as raw bytes in those files.
 * RemovedWords adds an IndexUpkeep and counts its merges. The tests cover each kind of removal,
 * the merge that waits a minute after the latest removal, and closing the store before or after
 * that merge. They also cover which changes raise indexRemovals, what clip_fts matches, long
 * texts, re-indexing an older library and leaving write-ahead mode.
 */
#include "StoreFixture.h"
#include "common/Eventually.h"
#include "fakes/ClockRunner.h"
#include "store/IndexUpkeep.h"
#include "store/LibraryFilter.h"
#include "store/LibraryMigrations.h"
#include "store/TextIndex.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each word begins with a letter no other word of these libraries begins with: the index
// stores a word after one that shares its beginning as the differing rest only.
const QStringList goneWords{u"quetzalfjord"_s, u"xylobaroque"_s, u"zephyrquill"_s,
                            u"jackdawvoltage"_s, u"vermouthkiln"_s};
// Set only as the kept clip's summary.
const QString keptWord = u"meadowlark"_s;

// A library file on a clock the test moves.
class LibraryFileTest : public testing::Test
{
protected:
    // The store, built in the member initializers, gets the test clock before any test body
    // writes.
    LibraryFileTest() { store->setClock(*clock); }

    QString path() const { return folder.filePath(u"library.sqlite"_s); }

    // The words found in the library file, its journal or its write-ahead log.
    QStringList wordsInFiles(const QStringList &words) const
    {
        // Files that do not exist fail to open and add nothing. Words are looked for as UTF-8
        // bytes.
        QByteArray bytes;
        for (const char *suffix : {"", "-journal", "-wal"}) {
            QFile file(path() + QLatin1String(suffix));
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        QStringList found;
        for (const QString &word : words) {
            if (bytes.contains(word.toUtf8()))
                found.append(word);
        }
        return found;
    }

    // A clip holding the gone words in its text, title, note and rich text.
    Clip storeGoneClip(const std::function<void(Clip &)> &change = {})
    {
        // Words 0 and 1 go in the text, 2 in the title, 3 in the note and 4 in bold rich text, so
        // every place a word is stored gets checked. change runs before ingest, so it can mark the
        // clip secret or lengthen it.
        Clip clip = StoreTest::textClip(goneWords.mid(0, 2).join(u' '), clock->now());
        clip.title = goneWords[2];
        clip.note = goneWords[3];
        if (change)
            change(clip);
        store->ingest(clip);
        store->saveRich(*RichText::make(std::nullopt, ("<b>" + goneWords[4] + "</b>").toUtf8()),
                        clip.id);
        return clip;
    }

    Clip storeKeptClip()
    {
        Clip clip = StoreTest::textClip(u"river lantern"_s, clock->now());
        clip.summary = keptWord;
        return store->ingest(clip);
    }

    // Whether a search finds the kept clip by the word only the index holds.
    bool keptClipFound()
    {
        return !store->fetch(LibraryFilter{.query = keptWord, .limit = 10}).isEmpty();
    }

    QTemporaryDir folder;
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    // Declared after folder and clock, so path() and the clock exist when this initializer runs.
    std::unique_ptr<LibraryStore> store = LibraryStore::openFile(path(), {});
};

// The same with its index upkeep, which counts the merges it ends.
class RemovedWords : public LibraryFileTest
{
protected:
    RemovedWords()
    {
        // Counts each merged signal the upkeep emits.
        QObject::connect(&upkeep, &IndexUpkeep::merged, &upkeep, [this] { ++merges; });
    }

    // Built after the base class's store, which it takes by reference.
    IndexUpkeep upkeep{*store, *clock};
    int merges = 0;
};

struct Removal
{
    const char *name;
    std::function<void(Clip &)> makeGone; // how the gone clip is stored
    std::function<void(LibraryStore &, const Clip &gone, const QDateTime &now)> remove;
    // Whether the kept clip must still be found after the removal.
    bool keepsOthers;
};

TEST_F(RemovedWords, NoWordOfARemovedClipStaysInTheFileOnceAMinuteHasPassed)
{
    const QList<Removal> removals{
        {"erase history",
         {},
         [](LibraryStore &s, const Clip &, const QDateTime &) { s.eraseHistory(); },
         false},
        {"the local erase of account deletion",
         {},
         [](LibraryStore &s, const Clip &, const QDateTime &) { s.eraseAll(); },
         false},
        {"secret purge",
         [](Clip &clip) {
             clip.sensitive = SensitiveReason::PasswordLike;
             // Dated two hours back; the test expects a purge at the current time to remove it.
             clip.createdAt = clip.createdAt.addSecs(-2 * 3600);
         },
         [](LibraryStore &s, const Clip &, const QDateTime &now) { s.purgeExpiredSensitive(now); },
         true},
        {"clip deletion",
         {},
         [](LibraryStore &s, const Clip &gone, const QDateTime &) { s.deleteClip(gone.id); },
         true},
    };
    ClockRunner runner(*clock);
    for (const Removal &removal : removals) {
        storeKeptClip();
        const Clip gone = storeGoneClip(removal.makeGone);
        // The words must be in the files first, or their later absence would prove nothing.
        ASSERT_FALSE(wordsInFiles(goneWords).isEmpty()) << removal.name;
        removal.remove(*store, gone, clock->now());
        // On failure, lists the words still found.
        EXPECT_TRUE(eventually([&] { return wordsInFiles(goneWords).isEmpty(); }))
            << removal.name << ": " << wordsInFiles(goneWords).join(u", ").toStdString();
        if (removal.keepsOthers) {
            EXPECT_TRUE(keptClipFound()) << removal.name;
        }
        // Clears the library so the next removal starts without this round's clips.
        store->eraseHistory();
    }
}

TEST_F(RemovedWords, EachRemovalPutsTheMergeOffForAMinute)
{
    storeKeptClip();
    const Clip first = storeGoneClip();
    const Clip second = store->ingest(StoreTest::textClip(u"kestrelbloom"_s, clock->now()));
    store->deleteClip(first.id);
    // The first deletion asks for a single wait of 60 seconds.
    ASSERT_TRUE(eventually([&] { return clock->requestedWaits() == QList{60'000ms}; }));
    clock->advance(40s);
    store->deleteClip(second.id);
    // The second deletion, 40 seconds later, asks for a new wait and leaves only one pending.
    ASSERT_TRUE(eventually([&] {
        return clock->requestedWaits().size() == 2 && clock->pendingWaits() == 1;
    })) << clock->requestedWaits().size()
        << " asked for, " << clock->pendingWaits() << " pending";

    // At 80 seconds the first deletion's minute is over, but nothing merges. At 100 seconds, a
    // minute after the second deletion, the one merge comes and takes the words of both clips.
    clock->advance(40s);
    EXPECT_EQ(clock->pendingWaits(), 1) << "no merge a minute after the first removal";
    clock->advance(20s);
    EXPECT_TRUE(eventually([&] { return merges == 1; }));
    EXPECT_EQ(wordsInFiles(goneWords + QStringList{u"kestrelbloom"_s}), QStringList());
    EXPECT_TRUE(keptClipFound());
}

// Whether the upkeep merged before the store closed.
enum class Closing { SecondAfter, AfterTheUpkeepsWait };

TEST_F(LibraryFileTest, NoRemovedWordIsInTheFileOnceTheStoreHasClosed)
{
    // removedWords are the words that must be gone. A text edit drops only words 0 and 1, since
    // the title, note and rich text remain.
    struct Case
    {
        const char *name;
        std::function<void(Clip &)> makeGone;
        std::function<void(LibraryStore &, const Clip &gone, const QDateTime &now)> remove;
        QStringList removedWords;
        bool keepsOthers;
    };
    const auto secret = [](Clip &clip) {
        clip.sensitive = SensitiveReason::PasswordLike;
        clip.createdAt = clip.createdAt.addSecs(-2 * 3600);
    };
    // Longer than a list carries: the gone words are in the beginning kept for the lists too.
    const auto lengthen = [](Clip &clip) {
        // 3000 repeats of seven characters add 21000 characters, and the hash follows the new
        // text.
        clip.text += u"\nfiller"_s.repeated(3000);
        clip.contentHash = ContentHash::ofText(clip.text);
    };
    const auto deletion = [](LibraryStore &s, const Clip &gone, const QDateTime &) {
        s.deleteClip(gone.id);
    };
    const auto edit = [](LibraryStore &s, const Clip &gone, const QDateTime &) {
        s.update(gone.id, [](Clip &clip) { clip.text = u"river delta"_s; });
    };
    const auto purge = [](LibraryStore &s, const Clip &, const QDateTime &now) {
        s.purgeExpiredSensitive(now);
    };
    const QList<Case> cases{
        {"deletion", {}, deletion, goneWords, true},
        {"text edit", {}, edit, goneWords.mid(0, 2), true},
        {"history erase",
         {},
         [](LibraryStore &s, const Clip &, const QDateTime &) { s.eraseHistory(); },
         goneWords,
         false},
        {"secret purge", secret, purge, goneWords, true},
        {"deletion of a long text", lengthen, deletion, goneWords, true},
        {"edit of a long text", lengthen, edit, goneWords.mid(0, 2), true},
        {"secret purge of a long text",
         [&](Clip &clip) {
             secret(clip);
             lengthen(clip);
         },
         purge, goneWords, true},
    };
    for (const Closing closing : {Closing::SecondAfter, Closing::AfterTheUpkeepsWait}) {
        for (const Case &removal : cases) {
            const std::string name = std::string(removal.name) + (closing == Closing::SecondAfter
                                                                      ? ", closed a second after"
                                                                      : ", closed after a merge");
            // Each case starts from a fresh file: the store closes before the file is removed,
            // then reopens on the test clock with its own upkeep.
            store.reset();
            QFile::remove(path());
            store = LibraryStore::openFile(path(), {});
            store->setClock(*clock);
            auto upkeep = std::make_unique<IndexUpkeep>(*store, *clock);
            storeKeptClip();
            const Clip gone = storeGoneClip(removal.makeGone);
            ASSERT_EQ(wordsInFiles(goneWords), goneWords) << name;

            removal.remove(*store, gone, clock->now());
            if (closing == Closing::SecondAfter) {
                clock->advance(1s);
            } else {
                // Waits until the removal is already merged or the upkeep's wait is pending, then
                // moves past IndexUpkeep::delay so that wait ends.
                ASSERT_TRUE(eventually([&] {
                    return !store->indexRemovals() || clock->pendingWaits() == 1;
                })) << name;
                clock->advance(IndexUpkeep::delay + 1s);
                EXPECT_TRUE(eventually([&] { return !store->indexRemovals(); })) << name;
            }
            // The upkeep was built on the store, so it is destroyed first.
            upkeep.reset();
            store.reset();

            // Read with the store closed, then reopened to see whether the kept clip is still
            // found.
            EXPECT_EQ(wordsInFiles(removal.removedWords), QStringList()) << name;
            store = LibraryStore::openFile(path(), {});
            EXPECT_EQ(keptClipFound(), removal.keepsOthers) << name;
        }
    }
}

using IndexRemovals = StoreTest;

// Reads indexRemovals as a count, with none as zero. Server filing, copying the same text again
// and marking synced must leave the count as it was. Rewriting a note, turning a clip secret and
// deleting must raise it.
TEST_F(IndexRemovals, OnlyChangesThatTakeWordsAwayCallForAMerge)
{
    using Change = std::function<void(LibraryStore &, const Clip &)>;
    const QList<std::tuple<const char *, Change, bool>> changes{
        {"filed by the server",
         [](LibraryStore &s, const Clip &clip) {
             Clip filed = clip;
             filed.title = u"Filed"_s;
             filed.tags = {u"web"_s};
             filed.updatedAt = clip.updatedAt.addSecs(1);
             s.applyRemote(filed, clip.updatedAt);
         },
         false},
        {"copied again",
         [](LibraryStore &s, const Clip &clip) {
             s.ingest(textClip(clip.text, clip.createdAt.addSecs(5)));
         },
         false},
        {"synced", [](LibraryStore &s, const Clip &clip) { s.markSynced({clip}, clip.createdAt); },
         false},
        {"note rewritten",
         [](LibraryStore &s, const Clip &clip) {
             s.update(clip.id, [](Clip &c) { c.note = u"second"_s; });
         },
         true},
        {"turned secret",
         [](LibraryStore &s, const Clip &clip) {
             s.update(clip.id, [](Clip &c) { c.sensitive = SensitiveReason::ApiKey; });
         },
         true},
        {"deleted", [](LibraryStore &s, const Clip &clip) { s.deleteClip(clip.id); }, true},
    };
    for (const auto &[name, change, removes] : changes) {
        // The text carries the change's name, so no two clips in the loop share a text.
        Clip clip = textClip(u"words of "_s + QLatin1String(name));
        clip.note = u"first"_s;
        store->ingest(clip);
        // Taken anew for each change, so only the rise that change causes is compared.
        const qint64 before = store->indexRemovals().value_or(0);
        change(*store, clip);
        EXPECT_EQ(store->indexRemovals().value_or(0) > before, removes) << name;
    }
}

// The words the index finds, read through a connection of the test's own.
class IndexedWords : public LibraryFileTest
{
protected:
    int matches(const QString &word) const
    {
        // Opens its own connection on each call and counts the clip_fts rows that match the word.
        return Database::openFile(path())->read([&word](Connection &db) {
            return int(*db.firstRow(u"SELECT count(*) AS n FROM clip_fts WHERE clip_fts MATCH ?"_s,
                                    {word}, [](const Row &row) { return row.integer(u"n"_s); }));
        });
    }
};

TEST_F(IndexedWords, SecretsAreFoundByTitleAndDeletedOrEditedWordsNotAtAll)
{
    Clip secret = StoreTest::textClip(u"hunter2"_s, clock->now());
    secret.sensitive = SensitiveReason::PasswordLike;
    secret.title = u"bank"_s;
    store->ingest(secret);
    const Clip deleted = store->ingest(StoreTest::textClip(u"erased"_s, clock->now()));
    store->deleteClip(deleted.id);
    Clip edited = StoreTest::textClip(u"draft"_s, clock->now());
    edited.note = u"before"_s;
    store->ingest(edited);
    store->update(edited.id, [](Clip &clip) { clip.note = u"after"_s; });
    store->ingest(StoreTest::textClip(u"draft"_s, clock->now().addSecs(5)));

    // The secret's text is not indexed but its title is. The deleted clip and the replaced note
    // are gone, and "draft" copied again still matches one row.
    const QList<std::pair<QString, int>> expected{
        {u"hunter2"_s, 0}, {u"bank"_s, 1},  {u"erased"_s, 0},
        {u"before"_s, 0},  {u"after"_s, 1}, {u"draft"_s, 1},
    };
    for (const auto &[word, count] : expected)
        EXPECT_EQ(matches(word), count) << word.toStdString();
}

// A copy of megabytes is indexed by its beginning, so that storing it does not hold up the
// copies behind it; a search still finds a word past the beginning, by substring.
TEST_F(IndexedWords, ALongTextIsIndexedByItsBeginningAndFoundAnywhere)
{
    // Each line is 17 characters, so indexedTextCharacters / 17 + 1 lines run past the indexed
    // beginning and push plovermarsh out of it. With a limit of 1700, for example, that is 101
    // lines, or 1717 characters.
    const QString filler =
        u"a line of output\n"_s.repeated(TextIndex::indexedTextCharacters / 17 + 1);
    const Clip clip = store->ingest(
        StoreTest::textClip(u"heronfield\n"_s + filler + u"plovermarsh\n"_s, clock->now()));
    EXPECT_EQ(matches(u"heronfield"_s), 1);
    EXPECT_EQ(matches(u"plovermarsh"_s), 0);
    // The store's search still finds the word that the index lacks.
    const QList<Clip> found = store->fetch(LibraryFilter{.query = u"plovermarsh"_s, .limit = 10});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, clip.id);

    // A note edit keeps the beginning indexed and adds the new note.
    store->update(clip.id, [](Clip &stored) { stored.note = u"sandpiper"_s; });
    EXPECT_EQ(matches(u"heronfield"_s), 1);
    EXPECT_EQ(matches(u"sandpiper"_s), 1);
    store->deleteClip(clip.id);
    EXPECT_EQ(matches(u"heronfield"_s), 0) << "the beginning leaves the index as it entered";
    EXPECT_EQ(matches(u"sandpiper"_s), 0);
}

TEST_F(IndexedWords, AnOlderLibraryIsIndexedAnewWithoutSecretsOrDeletedWords)
{
    store.reset();
    QFile::remove(path());
    auto older = Database::openFile(path());
    const QList<Database::Migration> all = libraryMigrations();
    // Runs every migration but the last, so the store runs that one when it opens the file.
    older->migrate(all.mid(0, all.size() - 1));
    older->write([](Connection &db) {
        // Three raw rows: an ordinary clip, a password-like secret titled login, and a clip
        // deleted a day after creation whose text and title are gone words.
        const QString insert = u"INSERT INTO clip (id, createdAt, updatedAt, deletedAt, kind, "
                               "text, contentHash, aiState, sensitive, title) VALUES (?, "
                               "'2026-01-01 10:00:00.000', '2026-01-01 10:00:00.000', ?, "
                               "'text', ?, ?, 'done', ?, ?)"_s;
        db.execute(insert, {u"0B9F3E0A-1C2D-4E5F-8A9B-0C1D2E3F4A51"_s, QVariant(), u"ordinary"_s,
                            u"h1"_s, QVariant(), QVariant()});
        db.execute(insert, {u"0B9F3E0A-1C2D-4E5F-8A9B-0C1D2E3F4A52"_s, QVariant(), u"s3cr3t"_s,
                            u"h2"_s, u"password_like"_s, u"login"_s});
        db.execute(insert, {u"0B9F3E0A-1C2D-4E5F-8A9B-0C1D2E3F4A53"_s, u"2026-01-02 10:00:00.000"_s,
                            u"quetzalfjord"_s, u"h3"_s, QVariant(), u"zephyrquill"_s});
    });
    older.reset();

    store = LibraryStore::openFile(path(), {});
    // After opening, the index leaves out the secret's text but holds its title, and holds nothing
    // of the deleted clip.
    EXPECT_EQ(matches(u"ordinary"_s), 1);
    EXPECT_EQ(matches(u"s3cr3t"_s), 0);
    EXPECT_EQ(matches(u"login"_s), 1);
    EXPECT_EQ(matches(u"quetzalfjord"_s), 0);
    EXPECT_EQ(wordsInFiles({u"quetzalfjord"_s, u"zephyrquill"_s}), QStringList())
        << "a clip deleted before keeps none of its words either";
}

TEST_F(LibraryFileTest, ALibraryLeftInWriteAheadModeGoesBackToTheRollbackJournal)
{
    store.reset();
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    // A raw SQLite connection switches the file to write-ahead mode, which stays set in the file
    // after it closes.
    EXPECT_EQ(sqlite3_exec(other, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    store = LibraryStore::openFile(path(), {});
    store->ingest(StoreTest::textClip(u"written"_s, clock->now()));
    // No -wal file after a write means the store has put the file back on the rollback journal.
    EXPECT_FALSE(QFile::exists(path() + u"-wal"_s));
}

} // namespace

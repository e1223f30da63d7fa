/*
 * Checks that FacetReader folds several read() calls into one while an earlier read is stuck. A
 * second SQLite connection holds an exclusive transaction on the library file, so the store's
 * first facet read blocks. Five reads are then asked for. Once the lock is released, exactly one
 * `loaded` signal arrives, carrying the sources and tags of the single ingested clip.
 */
#include "ui/librarywindow/model/FacetReader.h"

#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "store/LibraryStore.h"
#include "sync/SyncTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FacetReader, ReadsAskedForWhileOneWaitsBecomeOneReadAfterIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"library.sqlite"_s);
    const auto store = LibraryStore::openFile(path, {});
    store->ingest(Clip{.id = SecureRandom::uuid(),
                       .createdAt = QDateTime::currentDateTimeUtc(),
                       .kind = ClipKind::Text,
                       .text = u"notes"_s,
                       .contentHash = ContentHash::ofText(u"notes"_s),
                       .sourceApp = u"org.example.notes"_s,
                       .tags = {u"later"_s}});
    // Another program holds the file, so the first read waits on it with the store's
    // connection in hand.
    sqlite3 *other = nullptr;
    // Opens a second, independent connection to the same file.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    FacetReader reader;
    QSignalSpy loaded(&reader, &FacetReader::loaded);
    for (int write = 0; write < 5; ++write)
        reader.read(*store);
    // One read holds the connection; the others do not queue behind it for their turn.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 1);

    // Rolling back releases the lock, so the blocked read can finish.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(eventually([&] { return !loaded.isEmpty(); }));
    // Waits a short while for a second emission. Seeing one would fail the test.
    EXPECT_FALSE(eventually([&] { return loaded.size() > 1; }, 300));
    // The first argument of the first emission, read back as SearchModel::Facets.
    const auto facets = loaded.first().first().value<SearchModel::Facets>();
    EXPECT_EQ(facets.sources, QStringList{u"org.example.notes"_s});
    EXPECT_EQ(facets.tags, QStringList{u"later"_s});
}

} // namespace

#include "store/WalCheckpointer.h"

#include "common/Eventually.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr qint64 checkpointedBytes = 4 * 1024 * 1024;

// A database of one reader whose writer never checkpoints.
std::shared_ptr<Database> loggedDatabase(const QString &path)
{
    return Database::openFileWithReaders(
        path,
        [](Connection &db) {
            db.executeScript("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        },
        {{"blob", [](Connection &db) { db.execute("CREATE TABLE blob (bytes BLOB)"); }}}, 1);
}

void addBlob(Database &database)
{
    database.write([](Connection &db) {
        db.execute("INSERT INTO blob VALUES (zeroblob(?))", {checkpointedBytes});
    });
}

// A writer that never checkpoints leaves its pages in the log: only a checkpoint moves
// them into the database file, which grows by as much.
TEST(WalCheckpointerTest, CopiesTheLogIntoTheFileWhileTheWriterLeavesItThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("logged.sqlite");
    const auto database = loggedDatabase(path);
    addBlob(*database);
    const auto fileBytes = [&] { return QFileInfo(path).size(); };
    ASSERT_LT(fileBytes(), checkpointedBytes);

    const WalCheckpointer checkpointer(path, 20ms);

    EXPECT_TRUE(eventually([&] { return fileBytes() >= checkpointedBytes; }));
    const qint64 size = database->read([](Connection &db) {
        return *db.firstRow("SELECT length(bytes) AS size FROM blob", {},
                            [](const Row &row) { return row.integer("size"); });
    });
    EXPECT_EQ(size, checkpointedBytes);
}

// A reader that began before the second blob keeps that blob's pages in the log: the file
// is counted as still to grow by them until the reader ends and a checkpoint copies them.
TEST(WalCheckpointerTest, CountsWhatTheFileStillGrowsByAsTheLogIsCopiedBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("logged.sqlite");
    const auto database = loggedDatabase(path);
    addBlob(*database);
    std::promise<void> holding;
    std::promise<void> release;
    std::thread reader([&] {
        database->read([&](Connection &db) {
            db.firstRow("SELECT count(*) AS n FROM blob", {}, [](const Row &) { return 0; });
            holding.set_value();
            release.get_future().wait();
        });
    });
    holding.get_future().wait();
    addBlob(*database);
    const auto fileBytes = [&] { return QFileInfo(path).size(); };

    const WalCheckpointer checkpointer(path, 20ms);

    EXPECT_GE(checkpointer.growthToCome(), checkpointedBytes);
    EXPECT_TRUE(eventually([&] { return fileBytes() >= checkpointedBytes; }));
    EXPECT_GE(checkpointer.growthToCome(), checkpointedBytes) << "held by the reader";
    release.set_value();
    reader.join();
    EXPECT_TRUE(eventually([&] { return checkpointer.growthToCome() == 0; }));
    EXPECT_GE(fileBytes(), 2 * checkpointedBytes);
}

} // namespace

#include "store/WalCheckpointer.h"

#include "common/Eventually.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr qint64 checkpointedBytes = 4 * 1024 * 1024;

// A writer that never checkpoints leaves its pages in the log: only a checkpoint moves
// them into the database file, which grows by as much.
TEST(WalCheckpointerTest, CopiesTheLogIntoTheFileWhileTheWriterLeavesItThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("logged.sqlite");
    const auto database = Database::openFileWithReaders(
        path,
        [](Connection &db) {
            db.executeScript("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        },
        {{"blob", [](Connection &db) { db.execute("CREATE TABLE blob (bytes BLOB)"); }}}, 1);
    database->write([](Connection &db) {
        db.execute("INSERT INTO blob VALUES (zeroblob(?))", {checkpointedBytes});
    });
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

} // namespace

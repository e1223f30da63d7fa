/*
 * Checks a Database opened with reader connections on a write-ahead-log file. A read on another
 * thread completes while a write transaction is still open, and it sees only the last commit. A
 * write tried through read throws DatabaseError and leaves the table unchanged.
 */
#include "common/Eventually.h"
#include "store/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

class DatabaseReadersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        database = Database::openFileWithReaders(
            m_folder.filePath("readers.sqlite"),
            [](Connection &db) { db.executeScript("PRAGMA journal_mode = WAL;"); },
            {{"note", [](Connection &db) { db.execute("CREATE TABLE note (text TEXT)"); }}}, 2);
        database->write([](Connection &db) { db.execute("INSERT INTO note VALUES ('first')"); });
    }

    int notes()
    {
        return database->read([](Connection &db) {
            return *db.firstRow("SELECT count(*) AS notes FROM note", {},
                                [](const Row &row) { return row.integer("notes"); });
        });
    }

    QTemporaryDir m_folder;
    std::shared_ptr<Database> database;
};

TEST_F(DatabaseReadersTest, ReadsTheLastCommitWhileAWriteIsUnderWay)
{
    // writing fires once the insert is made inside the transaction, and release keeps that
    // transaction open until the read has been tried.
    std::promise<void> writing;
    std::promise<void> release;
    std::thread writer([&] {
        database->write([&](Connection &db) {
            db.execute("INSERT INTO note VALUES ('second')");
            writing.set_value();
            release.get_future().wait();
        });
    });
    writing.get_future().wait();

    std::future<int> during = std::async(std::launch::async, [this] { return notes(); });
    // Polled while the writer still holds its transaction, so a read that waited for the writer
    // would not be ready here.
    const bool readBeside =
        eventually([&] { return during.wait_for(0s) == std::future_status::ready; });
    release.set_value();
    writer.join();

    ASSERT_TRUE(readBeside);
    // The read made during the write counts only the committed first row; the second row shows
    // after commit.
    EXPECT_EQ(during.get(), 1);
    EXPECT_EQ(notes(), 2);
}

TEST_F(DatabaseReadersTest, RefusesAWriteMadeThroughARead)
{
    EXPECT_THROW(
        database->read([](Connection &db) { db.execute("INSERT INTO note VALUES ('sneaked')"); }),
        DatabaseError);
    EXPECT_EQ(notes(), 1);
}

} // namespace

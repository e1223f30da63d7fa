/*
 * Checks JoinedWrites with twelve threads writing at once to a one-column table in an in-memory
 * database. Each writer whose number is a multiple of three inserts its row and then throws.
 * Afterwards only those rows may be missing, and only those threads may have caught the exception.
 */
#include "server/sync/JoinedWrites.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

// Threads write at once, so that their writes share transactions; every third one fails
// after writing its row.
TEST(JoinedWritesTest, AFailedWriteIsUndoneAloneAndThrownToItsCaller)
{
    const std::shared_ptr<Database> database = Database::openInMemory();
    database->write([](Connection &db) { db.execute(QStringLiteral("CREATE TABLE t (n)")); });
    JoinedWrites writes(database);
    constexpr int threads = 12;
    // The flags are ints rather than bools because std::vector<bool> packs elements into shared
    // bits. Each thread sets only its own index, so no two threads touch the same element.
    std::vector<int> thrown(threads, 0);

    std::vector<std::thread> running;
    for (int n = 0; n < threads; ++n) {
        // n is captured by value because the loop variable moves on before the threads run.
        running.emplace_back([&, n] {
            try {
                writes.write([n](Connection &db) {
                    db.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {n});
                    if (n % 3 == 0)
                        throw std::runtime_error("refused");
                });
            } catch (const std::runtime_error &) {
                thrown[n] = 1;
            }
        });
    }
    for (std::thread &thread : running)
        thread.join();

    const QList<qint64> kept = database->read([](Connection &db) {
        return db.rows(QStringLiteral("SELECT n FROM t ORDER BY n"), {},
                       [](const Row &row) { return row.integer(QStringLiteral("n")); });
    });
    // The expected rows are 0 to 11 minus 0, 3, 6 and 9, the writers that threw.
    EXPECT_EQ(kept, (QList<qint64>{1, 2, 4, 5, 7, 8, 10, 11}));
    EXPECT_EQ(thrown, (std::vector<int>{1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}));
}

} // namespace

/*
 * Tests IndexMerger against an in-memory server database. Forty clips are written, each through
 * its own write call, and the test expects one full-text segment per write. Then either repeated
 * IndexMerger::mergeStep calls or a live IndexMerger must bring the segment count under eight.
 * ClipSearch must still find all forty clips by their shared word and one clip by its own word.
 */
#include "server/sync/IndexMerger.h"

#include "common/Eventually.h"
#include "server/core/ServerSchema.h"
#include "server/sync/ClipSearch.h"

#include <gtest/gtest.h>

namespace {

constexpr int writes = 40;

// Clips written one a write, each with a word of its own, one they share, and enough other
// words that the index writes a few pages for each.
class IndexMergerTest : public testing::Test
{
protected:
    IndexMergerTest()
    {
        database->migrate(ServerSchema::migrations());
        // The clip rows written later name this account, so it must exist first.
        database->write([](Connection &db) {
            db.execute(QStringLiteral(
                "INSERT INTO account (id, anonymous, createdAt) VALUES ('ann', 1, 0)"));
        });
    }

    void writeClips()
    {
        // Each clip gets a separate write call, which is what the first test expects to leave
        // forty segments.
        for (int n = 0; n < writes; ++n) {
            database->write([n](Connection &db) {
                db.execute(QStringLiteral("INSERT INTO clip (account, id, seq, createdAt, "
                                          "updatedAt, kind, text, contentHash, pinned, "
                                          "copyCount, aiState) VALUES ('ann', ?, ?, 0, 0, "
                                          "'text', ?, '', 0, 1, 'pending')"),
                           {QString::number(n), n, textOf(n)});
            });
        }
    }

    static QString textOf(int n)
    {
        QString text = QStringLiteral("shared word%1").arg(n);
        // Adds 1000 words unique to clip n; textOf(17), for example, is "shared word17 w17x0 w17x1
        // … w17x999".
        for (int other = 0; other < 1000; ++other)
            text += QStringLiteral(" w%1x%2").arg(n).arg(other);
        return text;
    }

    int segments()
    {
        // Counts the distinct segid values in clip_fts_idx, read back as a single row with column
        // n.
        return database->read([](Connection &db) {
            return int(
                *db.firstRow(QStringLiteral("SELECT count(DISTINCT segid) AS n FROM clip_fts_idx"),
                             {}, [](const Row &row) { return row.integer("n"); }));
        });
    }

    int matches(const QString &query)
    {
        // The limit is one above the clip count, so a result of all forty clips cannot be cut
        // short by the limit.
        return int(ClipSearch(database).search(QStringLiteral("ann"), query, writes + 1).size());
    }

    std::shared_ptr<Database> database = ServerSchema::openInMemory();
};

TEST_F(IndexMergerTest, WritesMergeNothingAndStepsMergeTheIndexWithoutLosingAWord)
{
    writeClips();
    EXPECT_EQ(segments(), writes);

    int steps = 0;
    // Calls mergeStep until it returns false. The steps < writes guard stops a loop that never
    // ends, and if the guard is what stopped it, the EXPECT_LT below fails.
    while (IndexMerger::mergeStep(*database) && steps < writes)
        ++steps;
    EXPECT_LT(steps, writes);
    EXPECT_LT(segments(), 8);
    EXPECT_EQ(matches(QStringLiteral("shared")), writes);
    EXPECT_EQ(matches(QStringLiteral("word17")), 1);
}

TEST_F(IndexMergerTest, TheMergerMergesAfterWritesOnItsOwn)
{
    // The test builds the merger before writing and never calls it, so the drop under eight has to
    // come from the merger acting on its own.
    IndexMerger merger(database);
    writeClips();

    EXPECT_TRUE(eventually([&] { return segments() < 8; }));
    EXPECT_EQ(matches(QStringLiteral("shared")), writes);
}

} // namespace

/*
 * Tests a reader that reads the library's overview (recent clips, counts by scope and today's
 * summary) off the owner thread, and delivers overviews and summaries back on the owner thread. It
 * reads once as it opens, then again after each write that touches clips; readToday() asks for the
 * summary alone. A watched clock records each thread that asks for the time, showing the owner
 * thread never does. Further tests set the system time zone for each read, and make reads fail by
 * locking the file or dropping the count table, checking that a failure delivers nothing and the
 * next write reads again.
 */
#include "library/OverviewReader.h"

#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "fakes/ManualClock.h"
#include "shell/LogLines.h"
#include "store/ClipTally.h"
#include "store/LibraryStore.h"
#include "sync/SyncTestSupport.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The system's time, noting every thread that asks for it.
class WatchedClock final : public Clock
{
public:
    // Notes the calling thread before answering, so a test can show the time was never read on its
    // own thread.
    QDateTime now() const override
    {
        QMutexLocker lock(&m_mutex);
        m_readers.insert(QThread::currentThread());
        return SystemClock::shared().now();
    }
    // Monotonic time and waits pass straight to the system clock and are not recorded.
    std::chrono::steady_clock::time_point monotonic() const override
    {
        return SystemClock::shared().monotonic();
    }
    std::unique_ptr<Wait> after(std::chrono::milliseconds delay,
                                std::function<void()> action) override
    {
        return SystemClock::shared().after(delay, std::move(action));
    }

    QSet<QThread *> readers() const
    {
        QMutexLocker lock(&m_mutex);
        return m_readers;
    }

private:
    // Mutable so the const now() can record; the mutex guards the set against reads from several
    // threads at once.
    mutable QMutex m_mutex;
    mutable QSet<QThread *> m_readers;
};

// Clips made with a larger offset are newer, so the last one ingested comes first on the recent
// list.
Clip overviewClip(const QString &text, int secondsLater)
{
    return Clip{.id = SecureRandom::uuid(),
                .createdAt = QDateTime::currentDateTimeUtc().addSecs(secondsLater),
                .text = text,
                .contentHash = ContentHash::ofText(text)};
}

class OverviewReaderTest : public testing::Test
{
protected:
    OverviewReaderTest()
    {
        // With the reader as context, each slot runs on the reader's thread, and deliveredOn notes
        // which thread that was.
        QObject::connect(&reader, &OverviewReader::overviewRead, &reader,
                         [this](const LibraryOverview &overview) {
                             overviews.append(overview);
                             deliveredOn.insert(QThread::currentThread());
                         });
        QObject::connect(&reader, &OverviewReader::todayRead, &reader,
                         [this](const std::optional<TodaySummary> &today) {
                             todays.append(today);
                             deliveredOn.insert(QThread::currentThread());
                         });
    }

    // The reader reads in turn and delivers in order, so once a summary asked for now has
    // arrived, every overview the writes before asked for has too.
    void readsDone()
    {
        // Counting first keeps the wait from being met by a summary that arrived earlier.
        const qsizetype before = todays.size();
        reader.readToday();
        ASSERT_TRUE(eventually([&] { return todays.size() > before; }));
    }

    std::unique_ptr<LibraryStore> store = LibraryStore::openInMemory({});
    std::shared_ptr<WatchedClock> clock = std::make_shared<WatchedClock>();
    // Recent is capped at two, so after three writes only the two newest show.
    OverviewReader reader{*store, {.recent = 2, .today = 5}, *clock};
    QList<LibraryOverview> overviews;
    QList<std::optional<TodaySummary>> todays;
    QSet<QThread *> deliveredOn;
};

TEST_F(OverviewReaderTest, ReadsOffTheOwnerThreadAgainAfterEachWriteToTheClipsOnly)
{
    // The first overview comes from the read the reader makes as it opens, with no write yet.
    ASSERT_TRUE(eventually([&] { return overviews.size() == 1; }));
    EXPECT_TRUE(overviews[0].recent.isEmpty());
    EXPECT_EQ(overviews[0].today.captured, 0);

    const QStringList texts{u"one"_s, u"two"_s, u"three"_s};
    for (int index = 0; index < texts.size(); ++index) {
        const qsizetype before = overviews.size();
        // Each ingest must bring exactly one more overview before the next write.
        store->ingest(overviewClip(texts[index], index));
        ASSERT_TRUE(eventually([&] { return overviews.size() == before + 1; }));
    }
    readsDone();
    // One opening read plus three writes gives four overviews.
    ASSERT_EQ(overviews.size(), 4);
    const LibraryOverview &last = overviews.last();
    ASSERT_EQ(last.recent.size(), 2);
    EXPECT_EQ(last.recent[0].text, u"three"_s);
    EXPECT_EQ(last.counts.value(u"_all"_s), 3);
    EXPECT_EQ(last.today.captured, 3);

    // A write to the meta table touches no clip, so it must not bring another overview.
    store->setMeta(u"cursor"_s, u"1"_s);
    readsDone();
    EXPECT_EQ(overviews.size(), 4) << "a write to no clip changes nothing shown";
    EXPECT_FALSE(clock->readers().contains(QThread::currentThread()));
    EXPECT_EQ(deliveredOn, QSet<QThread *>{QThread::currentThread()});
}

TEST_F(OverviewReaderTest, ANewDayReadsTheSummaryAlone)
{
    ASSERT_TRUE(eventually([&] { return overviews.size() == 1; }));
    reader.readToday();
    ASSERT_TRUE(eventually([&] { return todays.size() == 1; }));
    // With nothing written since opening, the summary read alone matches the opening overview's,
    // and it adds no overview.
    EXPECT_EQ(todays[0], overviews[0].today);
    EXPECT_EQ(overviews.size(), 1);
    EXPECT_FALSE(clock->readers().contains(QThread::currentThread()));
}

// The system's time zone, as the TZ variable names it, for one test.
class SystemZone
{
public:
    // Keeps the TZ value from construction and puts it back on destruction, so later tests see the
    // zone they started with.
    SystemZone()
        : m_before(qgetenv("TZ"))
    {}
    ~SystemZone() { qputenv("TZ", m_before); }
    void set(const char *zone) { qputenv("TZ", zone); }

private:
    QByteArray m_before;
};

TEST(OverviewReaderDay, EachReadCountsTodayInTheTimeZoneOfThatMoment)
{
    // The clips below are 8 and 14 hours older than this moment: the first falls on the same UTC
    // day, the second on the day before.
    const QDateTime now(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    const auto clock = std::make_shared<ManualClock>(now);
    const auto store = LibraryStore::openInMemory({});
    for (const QDateTime &created : {now.addSecs(-8 * 3600), now.addSecs(-14 * 3600)}) {
        Clip clip = overviewClip(created.toString(Qt::ISODate), 0);
        clip.createdAt = created;
        store->ingest(clip);
    }
    SystemZone zone;
    zone.set("UTC");
    OverviewReader reader{*store, {.recent = 2, .today = 5}, *clock};
    QList<std::optional<TodaySummary>> todays;
    QObject::connect(&reader, &OverviewReader::todayRead, &reader,
                     [&](const std::optional<TodaySummary> &today) { todays.append(today); });

    // The clips were copied at 02:00 on the first of March and at 20:00 the day before, UTC.
    const struct
    {
        const char *zone;
        int captured;
    } cases[] = {
        {"UTC", 1},
        {"Asia/Tokyo", 2},       // 11:00 and 05:00 of the first of March
        {"America/New_York", 0}, // 21:00 and 15:00 of the last of February
        {"UTC", 1},
    };
    // Each case sets TZ before asking; a clip counts when its local day matches the day of the
    // moment in that zone. The last case repeats UTC, so a zone kept from an earlier read would
    // show.
    for (const auto &test : cases) {
        zone.set(test.zone);
        const qsizetype before = todays.size();
        reader.readToday();
        ASSERT_TRUE(eventually([&] { return todays.size() > before; })) << test.zone;
        ASSERT_TRUE(todays.last().has_value()) << test.zone;
        EXPECT_EQ(todays.last()->captured, test.captured) << test.zone;
    }
}

// The overview of a library file that another program may hold, or whose counts may be
// missing for a while: a read that fails shows nothing, never an empty overview, and the
// next write reads again.
class OverviewReaderFailures : public testing::Test
{
protected:
    // The reader is made only when a test asks, so the test can lock the file or alter tables
    // before its first read.
    void startReader()
    {
        reader = std::make_unique<OverviewReader>(
            *store, OverviewReader::Limits{.recent = 2, .today = 5}, SystemClock::shared());
        QObject::connect(reader.get(), &OverviewReader::overviewRead, reader.get(),
                         [this](const LibraryOverview &overview) { overviews.append(overview); });
    }

    // Both the all-clips count and today's captured count must equal the number, since every clip
    // here is made today.
    bool shown(int clips) const
    {
        return !overviews.isEmpty() && overviews.last().counts.value(u"_all"_s) == clips &&
               overviews.last().today.captured == clips;
    }

    // A read of the store has failed and said so.
    bool failed() const
    {
        // Matches any line, in the store's log category, that holds "failed: "; the multiline
        // option anchors ^ at each line of the joined log.
        static const QRegularExpression line(u"^com\\.marrowfield\\.clip\\.store .*failed: "_s,
                                             QRegularExpression::MultilineOption);
        return line.match(log.joined()).hasMatch();
    }

    // Each overview delivered holds the library as it was: its counts and summary, never none.
    void expectNoneEmpty() const
    {
        // A failed read delivers nothing, so every overview that did arrive holds at least one
        // clip.
        for (const LibraryOverview &overview : overviews) {
            EXPECT_FALSE(overview.recent.isEmpty());
            EXPECT_GT(overview.counts.value(u"_all"_s), 0);
            EXPECT_GT(overview.today.captured, 0);
        }
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(u"library.sqlite"_s);
    std::unique_ptr<LibraryStore> store = LibraryStore::openFile(path, {});
    std::unique_ptr<OverviewReader> reader;
    QList<LibraryOverview> overviews;
    LogLines log;
};

TEST_F(OverviewReaderFailures, AFileHeldPastTheWaitAtTheFirstReadIsReadAgainAfterTheNextWrite)
{
    store->ingest(overviewClip(u"one"_s, 0));
    // A second connection holding an exclusive transaction makes the reader's first read wait out
    // its busy timeout and fail.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    startReader();
    const bool gaveUp = eventually([&] { return failed(); }, 20'000);
    // The lock is released before the assertion, so a failed check never leaves the file locked
    // for the rest of the test.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(gaveUp) << log.joined().toStdString();

    // This write brings a new read, which now gets the file and must show both clips.
    store->ingest(overviewClip(u"two"_s, 1));
    ASSERT_TRUE(eventually([&] { return shown(2); })) << log.joined().toStdString();
    expectNoneEmpty();
}

TEST_F(OverviewReaderFailures, CountsThatCannotBeReadLeaveTheLastOverviewShown)
{
    store->ingest(overviewClip(u"one"_s, 0));
    startReader();
    ASSERT_TRUE(eventually([&] { return shown(1); }));
    // Another program takes the counts away for a while; writes to the clips still work.
    const auto otherProgram = Database::openFile(path);
    // Dropping the tally table and its triggers leaves clip writes working but makes reading the
    // counts fail.
    otherProgram->write([](Connection &db) {
        db.executeScript(u"DROP TRIGGER clip_tally_ai; DROP TRIGGER clip_tally_ad; "
                         "DROP TRIGGER clip_tally_au; DROP TABLE clip_tally;"_s);
    });
    store->ingest(overviewClip(u"two"_s, 1));
    ASSERT_TRUE(eventually([&] { return failed(); })) << log.joined().toStdString();

    // Recreating the tally lets the read after the next write show all three clips.
    otherProgram->write([](Connection &db) { ClipTally::create(db); });
    store->ingest(overviewClip(u"three"_s, 2));
    ASSERT_TRUE(eventually([&] { return shown(3); })) << log.joined().toStdString();
    expectNoneEmpty();
}

} // namespace

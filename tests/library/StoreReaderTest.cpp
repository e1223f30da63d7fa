#include "library/StoreReader.h"

#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "store/LibraryStore.h"
#include "sync/SyncTestSupport.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

LibraryFilter withQuery(const QString &query)
{
    return LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = query};
}

Clip storedClip(const QString &text)
{
    return Clip{.id = SecureRandom::uuid(),
                .createdAt = QDateTime::currentDateTimeUtc(),
                .text = text,
                .contentHash = ContentHash::ofText(text)};
}

// A list query that answers each filter with one row named after its query, and that holds
// the reads of the queries the test names until it lets them go.
class HeldFetch
{
public:
    StoreReader::Fetch fetch()
    {
        return [this](const LibraryFilter &filter) {
            {
                QMutexLocker lock(&m_mutex);
                m_read.append(filter.query);
                m_threads.append(QThread::currentThread());
            }
            if (holds.contains(filter.query)) {
                m_started.release();
                m_release.acquire();
            }
            if (filter.query == u"broken"_s)
                throw DatabaseError(1, u"no such column: nothing"_s);
            return QList<Clip>{storedClip(filter.query)};
        };
    }

    // Waits until the held read has begun.
    bool started() { return m_started.tryAcquire(1, 10000); }
    void release() { m_release.release(); }

    QStringList read() const
    {
        QMutexLocker lock(&m_mutex);
        return m_read;
    }

    QList<QThread *> threads() const
    {
        QMutexLocker lock(&m_mutex);
        return m_threads;
    }

    QStringList holds; // the queries whose reads wait for release()

private:
    mutable QMutex m_mutex;
    QStringList m_read;
    QList<QThread *> m_threads;
    QSemaphore m_started;
    QSemaphore m_release;
};

class StoreReaderTest : public testing::Test
{
protected:
    std::unique_ptr<StoreReader> makeReader()
    {
        auto reader = std::make_unique<StoreReader>(*store, held.fetch());
        QObject::connect(reader.get(), &StoreReader::rowsRead, reader.get(),
                         [this](const QList<Clip> &rows) { shown.append(rows.first().text); });
        return reader;
    }

    std::unique_ptr<LibraryStore> store = LibraryStore::openInMemory(QString());
    HeldFetch held;
    QStringList shown;
};

TEST_F(StoreReaderTest, AReadThatFinishesAfterANewerFilterIsNeverShown)
{
    held.holds = {u"old"_s};
    const auto reader = makeReader();
    reader->setFilter(withQuery(u"old"_s));
    ASSERT_TRUE(held.started());
    reader->setFilter(withQuery(u"new"_s));
    held.release();
    // Results come back in the order they were read, so the old one was dropped by now.
    ASSERT_TRUE(eventually([&] { return shown.contains(u"new"_s); }));
    EXPECT_FALSE(shown.contains(u"old"_s)) << shown.join(u", "_s).toStdString();
}

TEST_F(StoreReaderTest, OnlyTheNewestPendingFilterIsRead)
{
    held.holds = {u"a"_s};
    const auto reader = makeReader();
    reader->setFilter(withQuery(u"a"_s));
    ASSERT_TRUE(held.started());
    for (const QString &typed : {u"ab"_s, u"abc"_s, u"abcd"_s})
        reader->setFilter(withQuery(typed));
    held.release();
    ASSERT_TRUE(eventually([&] { return shown.contains(u"abcd"_s); }));
    EXPECT_FALSE(held.read().contains(u"ab"_s));
    EXPECT_FALSE(held.read().contains(u"abc"_s));
    EXPECT_EQ(shown.filter(u"abcd"_s).size(), shown.size()) << shown.join(u", "_s).toStdString();
}

TEST_F(StoreReaderTest, ReadsOffTheOwnerThreadAndAgainOncePerBurstOfWrites)
{
    const auto reader = makeReader();
    // The reader's first look at the store reads its empty filter once; only then is nothing
    // left pending, so each later read can be counted.
    ASSERT_TRUE(eventually([&] { return shown.size() == 1; }));
    reader->setFilter(withQuery(u"list"_s));
    ASSERT_TRUE(eventually([&] { return shown.size() == 2; }));
    // Two hundred commits before the owner's thread serves its queue again.
    for (int index = 0; index < 200; ++index)
        store->applyRemote(storedClip(u"pulled %1"_s.arg(index)), QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(eventually([&] { return shown.size() == 3; }));
    // Reads run in turn: a second read for the burst would come before this one.
    reader->setFilter(withQuery(u"last"_s));
    ASSERT_TRUE(eventually([&] { return shown.contains(u"last"_s); }));
    EXPECT_EQ(held.read(), (QStringList{QString(), u"list"_s, u"list"_s, u"last"_s}));
    for (QThread *thread : held.threads())
        EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(StoreReaderTest, AFailedReadIsReportedAndShowsNothing)
{
    const auto reader = makeReader();
    QList<DatabaseError> failures;
    QObject::connect(reader.get(), &StoreReader::readFailed, reader.get(),
                     [&](const DatabaseError &error) { failures.append(error); });
    reader->setFilter(withQuery(u"broken"_s));
    ASSERT_TRUE(eventually([&] { return !failures.isEmpty(); }));
    EXPECT_EQ(failures.first().message(), u"no such column: nothing"_s);
    EXPECT_TRUE(shown.isEmpty());
}

TEST(StoreReaderOnTheStore, ListsTheFilterAndFollowsWrites)
{
    const auto store = LibraryStore::openInMemory(QString());
    store->ingest(storedClip(u"alpine checklist"_s));
    store->ingest(storedClip(u"zebra crossing"_s));
    StoreReader reader(*store);
    QList<QList<Clip>> lists;
    QObject::connect(&reader, &StoreReader::rowsRead, &reader,
                     [&](const QList<Clip> &rows) { lists.append(rows); });
    reader.setFilter(withQuery(u"alpine"_s));
    ASSERT_TRUE(eventually([&] { return !lists.isEmpty(); }));
    ASSERT_EQ(lists.last().size(), 1);
    EXPECT_EQ(lists.last().first().text, u"alpine checklist"_s);
    store->ingest(storedClip(u"alpine hut"_s));
    ASSERT_TRUE(eventually([&] { return lists.last().size() == 2; }));
}

} // namespace

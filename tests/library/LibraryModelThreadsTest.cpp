#include "LibraryTestSupport.h"
#include "library/CopySink.h"
#include "library/ImageText.h"
#include "library/LibraryLists.h"
#include "store/ClipTable.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

Clip pulledClip(const QString &text, const QDateTime &at)
{
    return Clip{.id = SecureRandom::uuid(),
                .createdAt = at,
                .updatedAt = at,
                .kind = ClipKind::Text,
                .text = text,
                .contentHash = ContentHash::ofText(text)};
}

// Error lines of the store channel, as the log shows them.
class StoreLog
{
public:
    StoreLog()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&StoreLog::capture);
    }
    ~StoreLog() { qInstallMessageHandler(m_previous); }

    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QByteArray(context.category) == "com.marrowfield.clip.store")
            lines().append(message);
    }

    QtMessageHandler m_previous;
};

class LibraryModelThreadsTest : public testing::Test, public ModelFixture
{
protected:
    LibraryModel &m() { return *model; }

    bool listShows(const QString &text)
    {
        return std::any_of(m().clips().begin(), m().clips().end(),
                           [&](const Clip &clip) { return clip.text == text; });
    }

    // Writes a clip dated the given days from now and waits until the list shows it: the
    // list is read in turn, so no read asked for before the write is still to come.
    bool writeShows(const QString &text, int days)
    {
        store->applyRemote(pulledClip(text, clock->now().addDays(days)), clock->now());
        return eventually([&] { return listShows(text); });
    }
};

TEST_F(LibraryModelThreadsTest, AKeystrokeReadsTheListButNeverTheCounts)
{
    m().ingest(textCopy(u"first note"_s));
    // A model opened now reads the counts once, as it opens: no write is left to read.
    makeModel(std::nullopt);
    ASSERT_TRUE(eventually([&] { return m().counts().value(u"_all"_s) == 1; }));
    QList<int> counted;
    QObject::connect(&m().lists(), &LibraryLists::countsChanged, model.get(),
                     [&] { counted.append(m().counts().value(u"_all"_s)); });
    // Another connection adds a clip that this library's observations never hear of.
    {
        const auto other = Database::openFile(folder.filePath(u"library.sqlite"_s));
        other->write([&](Connection &db) {
            ClipTable::insert(
                db, ClipRecord{pulledClip(u"unheard of"_s, clock->now()), false, std::nullopt});
        });
    }
    for (const QString &typed : {u"u"_s, u"un"_s, u"unheard"_s})
        m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = typed});
    ASSERT_TRUE(eventually([&] { return listShows(u"unheard of"_s); }));
    EXPECT_EQ(m().counts().value(u"_all"_s), 1);
    EXPECT_EQ(m().today()->captured, 1);

    // The next write to the clips reads them again. The counts are read in turn, so one the
    // keystrokes asked for would have shown before.
    m().ingest(textCopy(u"second note"_s));
    EXPECT_TRUE(eventually([&] { return m().counts().value(u"_all"_s) == 3; }));
    EXPECT_EQ(m().today()->captured, 3);
    EXPECT_EQ(counted, QList<int>{3});
}

TEST_F(LibraryModelThreadsTest, ABurstOfPulledClipsRefreshesTheListOnce)
{
    // The reads that show the whole burst: the oldest pulled clip is the list's last.
    int burstReads = 0;
    QObject::connect(&m().lists().reader(), &StoreReader::rowsRead, model.get(),
                     [&](const QList<Clip> &rows) {
                         burstReads += !rows.isEmpty() && rows.last().text == u"pulled 199"_s;
                     });
    ASSERT_TRUE(eventually([&] { return m().today().has_value(); }));
    // Reads of the opening, also those that follow the observations' first deliveries, are
    // over once a write after them shows; the clip is older than the pulled ones.
    ASSERT_TRUE(writeShows(u"opened"_s, -1));
    for (int index = 0; index < 200; ++index)
        store->applyRemote(pulledClip(u"pulled %1"_s.arg(index), clock->now().addSecs(-index)),
                           clock->now());
    ASSERT_TRUE(eventually([&] { return burstReads > 0; }));
    EXPECT_EQ(m().clips().size(), 200);
    EXPECT_EQ(m().clips().first().text, u"pulled 0"_s);
    EXPECT_EQ(m().recent().size(), LibraryLists::recentLimit);
    EXPECT_TRUE(eventually([&] { return m().counts().value(u"_all"_s) == 201; }));
    // A newer clip pushes the oldest off the list, so the read after the write is no read of
    // the whole burst, and any read the burst asked for came before it.
    ASSERT_TRUE(writeShows(u"after the burst"_s, 1));
    EXPECT_EQ(burstReads, 1);
}

TEST_F(LibraryModelThreadsTest, AFailedListQueryIsShownAndLoggedOnceAndTheListKeepsItsRows)
{
    m().ingest(textCopy(u"kept on the list"_s));
    ASSERT_TRUE(eventually([&] { return listShows(u"kept on the list"_s); }));
    const StoreLog log;
    // Another connection takes away the index that searches by word; writes still work.
    {
        const auto other = Database::openFile(folder.filePath(u"library.sqlite"_s));
        other->write([](Connection &db) {
            db.executeScript(u"DROP TRIGGER __clip_fts_ai; DROP TRIGGER __clip_fts_ad; "
                             "DROP TRIGGER __clip_fts_au; DROP TABLE clip_fts;"_s);
        });
    }
    QSignalSpy failures(&m().lists().reader(), &StoreReader::readFailed);
    m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = u"kept"_s});
    ASSERT_TRUE(eventually([&] { return m().lists().listError().has_value(); }));
    // A write reads the failing list again.
    m().ingest(textCopy(u"another"_s));
    ASSERT_TRUE(eventually([&] { return m().recent().size() == 2; }));
    ASSERT_TRUE(eventually([&] { return failures.size() == 2; }));
    EXPECT_TRUE(listShows(u"kept on the list"_s));
    EXPECT_EQ(log.lines().filter(u"list failed"_s).size(), 1)
        << log.lines().join(u'\n').toStdString();

    m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::timeline()});
    ASSERT_TRUE(eventually([&] { return m().clips().size() == 2; }));
    EXPECT_EQ(m().lists().listError(), std::nullopt);
}

TEST_F(LibraryModelThreadsTest, CopiesAreStoredOffTheMainThreadInTheOrderTheyCame)
{
    const Clip held = store->ingest(pulledClip(u"held"_s, clock->now().addSecs(-60)));
    QSemaphore holding;
    QSemaphore release;
    // Another writer keeps the library locked until the copies have been handed over.
    std::thread writer([&] {
        store->update(held.id, [&](Clip &) {
            holding.release();
            release.acquire();
        });
    });
    holding.acquire();
    for (int index = 0; index < 5; ++index) {
        CopyEvent event = textCopy(u"copy %1"_s.arg(index));
        event.at = clock->now().addSecs(index);
        m().copySink().take(event);
    }
    release.release();
    writer.join();
    ASSERT_TRUE(eventually([&] { return m().recent().size() == 6; }));
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(m().recent().at(index).text, u"copy %1"_s.arg(4 - index));
}

TEST_F(LibraryModelThreadsTest, APictureTakenOffTheMainThreadHasItsTextRead)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n") + "sink";
    recognizer->texts.insert(ContentHash::ofData(png), u"Gate 12 boarding 08:40"_s);
    m().copySink().take(imageCopy(png));
    EXPECT_TRUE(eventually([&] {
        const std::optional<Clip> clip = stored(ContentHash::ofData(png));
        return clip && clip->text.endsWith(u"Gate 12 boarding 08:40"_s);
    }));
}

TEST(CopySinkTest, WorkRunsOnItsWorkerInArrivalOrderAndReportsBackOnTheOwnerThread)
{
    QMutex mutex;
    QStringList order;
    QList<QThread *> workThreads;
    QList<QThread *> reportThreads;
    CopySink sink([&](const CopyEvent &event) -> std::optional<Clip> {
        QMutexLocker lock(&mutex);
        order.append(event.text);
        workThreads.append(QThread::currentThread());
        return Clip{.text = event.text};
    });
    QObject::connect(&sink, &CopySink::stored, &sink,
                     [&] { reportThreads.append(QThread::currentThread()); });
    QStringList taken;
    for (int index = 0; index < 50; ++index) {
        taken.append(QString::number(index));
        sink.take(CopyEvent{.text = taken.last()});
        if (index == 24) {
            // Other work, such as a picture's text, waits behind the copies taken before it.
            taken.append(u"job"_s);
            sink.run([&] {
                QMutexLocker lock(&mutex);
                order.append(u"job"_s);
                workThreads.append(QThread::currentThread());
            });
        }
    }
    ASSERT_TRUE(eventually([&] {
        QMutexLocker lock(&mutex);
        return reportThreads.size() == 50 && order.size() == 51;
    }));
    QMutexLocker lock(&mutex);
    EXPECT_EQ(order, taken);
    for (QThread *thread : workThreads)
        EXPECT_EQ(thread, sink.workerThread());
    for (QThread *thread : reportThreads)
        EXPECT_EQ(thread, QThread::currentThread());
}

TEST(CopySinkTest, CopiesTakenBeforeTheSinkGoesAreStillStored)
{
    std::atomic<int> stored = 0;
    {
        CopySink sink([&](const CopyEvent &) -> std::optional<Clip> {
            // Slow work, so that copies still wait their turn when the sink goes.
            QThread::msleep(2);
            ++stored;
            return std::nullopt;
        });
        for (int index = 0; index < 20; ++index)
            sink.take(CopyEvent{.text = u"copy"_s});
    }
    EXPECT_EQ(stored, 20);
}

} // namespace

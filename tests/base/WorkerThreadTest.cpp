/*
 * Tests WorkerThread, which owns a worker object moved onto a thread given a name. Jobs posted to
 * it run there in order, and every way of ending it (stop, stopAfterQueued, stopAfter with a
 * farewell call, or destruction) destroys the worker on that thread before the ending returns.
 * stopAfterQueued first drains the posted jobs; stopAfter also runs the farewell, then delivers
 * the calls queued by the farewell and by the worker's destructor.
 */
#include "base/WorkerThread.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Notes what happens on the worker's thread; read once the thread has ended.
class RecordingWorker : public QObject
{
public:
    // afterlife may be null; when set, it is an object on the worker's thread that receives a
    // queued call from the destructor.
    RecordingWorker(QStringList &log, QObject *afterlife)
        : m_log(log)
        , m_afterlife(afterlife)
    {}

    ~RecordingWorker() override
    {
        m_log << QStringLiteral("destroyed on ") + QThread::currentThread()->objectName();
        if (m_afterlife)
            QMetaObject::invokeMethod(
                m_afterlife, [&log = m_log] { log << "posted by the worker's end"; },
                Qt::QueuedConnection);
    }

private:
    QStringList &m_log;
    QObject *m_afterlife;
};

using RecordingThread = WorkerThread<RecordingWorker>;

struct EndingCase
{
    const char *name;
    std::function<void(RecordingThread &)> end; // none: the thread ends as it goes
};

} // namespace

TEST(WorkerThreadTest, EveryEndingDestroysTheWorkerOnItsNamedThread)
{
    const EndingCase cases[] = {
        {"stop", [](RecordingThread &thread) { thread.stop(); }},
        {"after queued", [](RecordingThread &thread) { thread.stopAfterQueued(); }},
        {"after farewell", [](RecordingThread &thread) { thread.stopAfter([] {}); }},
        {"destructor", {}},
    };
    for (const EndingCase &ending : cases) {
        SCOPED_TRACE(ending.name);
        QStringList log;
        {
            RecordingThread thread(QStringLiteral("named worker"),
                                   std::make_unique<RecordingWorker>(log, nullptr));
            // The worker must already live on the owned thread right after construction.
            EXPECT_EQ(thread.worker()->thread(), thread.thread());
            if (ending.end)
                ending.end(thread);
        }
        // Each run starts with a fresh log, so this single line shows that the worker was
        // destroyed exactly once, on the thread given its name.
        EXPECT_EQ(log, QStringList{"destroyed on named worker"});
    }
}

TEST(WorkerThreadTest, StopAfterQueuedRunsTheQueuedJobsInOrderFirst)
{
    QStringList log;
    RecordingThread thread(QStringLiteral("queue"),
                           std::make_unique<RecordingWorker>(log, nullptr));
    for (const char *job : {"first", "second", "third"})
        thread.post([&log, job] { log << job; });
    thread.stopAfterQueued();
    // The log is read straight after stopAfterQueued returns, so that call must wait for all three
    // jobs and for the worker's destruction.
    EXPECT_EQ(log, (QStringList{"first", "second", "third", "destroyed on queue"}));
}

// What the farewell and the worker's end post on the thread (a future's settling, say) is
// delivered before the thread stops, in that order.
TEST(WorkerThreadTest, StopAfterDeliversWhatTheFarewellAndTheWorkersEndPosted)
{
    QStringList log;
    QObject afterlife;
    RecordingThread thread(QStringLiteral("farewells"),
                           std::make_unique<RecordingWorker>(log, &afterlife));
    // Moving the object onto the worker's thread makes its queued calls run on that thread's event
    // loop, so they must be delivered before it stops.
    afterlife.moveToThread(thread.worker()->thread());
    thread.post([&log] { log << "queued job"; });
    thread.stopAfter([&log, &afterlife] {
        log << "farewell";
        QMetaObject::invokeMethod(
            &afterlife, [&log] { log << "posted by the farewell"; }, Qt::QueuedConnection);
    });
    // The destructor's posted call comes last, which shows that the thread still processes events
    // after the worker is destroyed.
    EXPECT_EQ(log, (QStringList{"queued job", "farewell", "posted by the farewell",
                                "destroyed on farewells", "posted by the worker's end"}));
}

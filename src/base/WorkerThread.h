#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

// A named thread of its own with one object living on it, the worker, to which work is
// queued. The owner ends it in one of the orders below before the state that work uses goes;
// one it did not end ends with stop() when this goes. Created and ended on one thread.
template<typename Worker = QObject> class WorkerThread
{
public:
    // Starts the thread and moves the worker onto it.
    explicit WorkerThread(const QString &name,
                          std::unique_ptr<Worker> worker = std::make_unique<Worker>())
        : m_worker(worker.release())
    {
        m_thread.setObjectName(name);
        m_worker->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread.start();
    }
    ~WorkerThread() { stop(); }

    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    Worker *worker() const { return m_worker; }
    const QThread *thread() const { return &m_thread; }

    // Queues the job on the worker's thread, behind the work queued before. Any thread.
    void post(std::function<void()> job) const
    {
        QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
    }

    // Ends the thread once the job in progress has ended; jobs still queued are dropped. The
    // worker is destroyed on its thread as that ends.
    void stop()
    {
        if (m_thread.isFinished())
            return;
        m_thread.quit();
        m_thread.wait();
    }

    // Ends the thread after the jobs queued so far.
    void stopAfterQueued()
    {
        post([this] { m_thread.quit(); });
        m_thread.wait();
    }

    // Runs the farewell on the worker's thread after the jobs queued so far and waits for it;
    // there, what it posted is delivered, the worker is destroyed, and what that posted is
    // delivered too. Then the thread ends.
    void stopAfter(std::function<void()> farewell)
    {
        QMetaObject::invokeMethod(
            m_worker,
            [worker = m_worker, farewell = std::move(farewell)] {
                farewell();
                QCoreApplication::sendPostedEvents();
                delete worker;
                QCoreApplication::sendPostedEvents();
            },
            Qt::BlockingQueuedConnection);
        stop();
    }

private:
    QThread m_thread;
    Worker *m_worker;
};

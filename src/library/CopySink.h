#pragma once

#include "base/WorkerThread.h"
#include "clips/Clip.h"
#include "clips/CopyEvent.h"

#include <QObject>

#include <functional>
#include <optional>

// Where the clipboard's copies go: each copy's work (intake and classification, the picture
// file, the store write and its commit) runs on one worker thread of its own, in the order
// the copies arrive, so that a large copy never holds up the thread that takes it. The
// clips stored are reported back on the sink's own thread.
class CopySink : public QObject
{
    Q_OBJECT

public:
    // The work of one copy, on the worker; gives the clip as stored, if any.
    using Work = std::function<std::optional<Clip>(const CopyEvent &)>;

    explicit CopySink(Work work, QObject *parent = nullptr);
    // Finishes the copies already taken.
    ~CopySink() override;

    // Queues the copy and returns at once. Any thread.
    void take(const CopyEvent &event);
    // Queues other work on the copies' worker, behind the copies already taken. Any thread.
    void run(std::function<void()> job);
    // The worker's thread.
    const QThread *workerThread() const { return m_thread.thread(); }

signals:
    void stored(const Clip &clip);

private:
    Work m_work;
    WorkerThread<> m_thread;
};

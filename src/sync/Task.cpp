#include "sync/Task.h"

#include <QThread>

#include <memory>

namespace TaskDetail {

QObject *resumeContext()
{
    // A thread-local destructor runs only after QThread::wait() has returned, too late for
    // the objects the waiting coroutines refer to; a QThread's context goes as it finishes.
    // Threads without a finished signal, the main thread among them, keep the destructor.
    thread_local std::unique_ptr<QObject> context;
    if (!context) {
        context = std::make_unique<QObject>();
        QThread *const thread = QThread::currentThread();
        QObject::connect(
            thread, &QThread::finished, thread, [] { context.reset(); },
            Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    }
    return context.get();
}

} // namespace TaskDetail

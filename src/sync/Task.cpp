#include "sync/Task.h"

#include <memory>

namespace TaskDetail {

QObject *resumeContext()
{
    // Destroyed with its thread.
    thread_local const std::unique_ptr<QObject> context = std::make_unique<QObject>();
    return context.get();
}

} // namespace TaskDetail

QFuture<void> timerFuture(std::chrono::milliseconds duration)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QTimer::singleShot(duration, TaskDetail::resumeContext(), [promise] { promise->finish(); });
    return promise->future();
}

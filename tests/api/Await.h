#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>

#include <optional>

// Runs the event loop until the future settles (or a generous time-out passes).
template<typename T> bool settle(const QFuture<T> &future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec();
    }
    return future.isFinished();
}

// The future's value; its failure is thrown.
template<typename T> T resultOf(QFuture<T> future)
{
    settle(future);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// The failure of the given type the future ended with, if it did.
template<typename Error, typename T> std::optional<Error> failureOf(QFuture<T> future)
{
    try {
        resultOf(future);
    } catch (const Error &error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

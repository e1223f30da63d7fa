/*
 * Front of the sync engine for any thread. Each command is posted to the SyncWorker that lives on
 * the engine's WorkerThread. Each coroutine operation comes back as a QFuture through a promise
 * that settle() completes. The state readers copy fields out of the SyncEngineState they share
 * with the worker, under its mutex, so they never wait on the engine's thread.
 */
#include "sync/SyncEngine.h"

#include "sync/SyncWorker.h"

#include <QMutexLocker>
#include <QPromise>

namespace {

// Awaits the task and moves its value or its exception into the promise. finish runs either way,
// so the caller's future always ends, a failure included.
template<typename T> Task<void> settle(Task<T> task, std::shared_ptr<QPromise<T>> promise)
{
    try {
        // if constexpr lets void tasks add no result.
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            promise->addResult(co_await task);
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

} // namespace

// m_state is declared before m_thread, so it already exists when the worker is built, and the
// worker receives the same state pointer.
SyncEngine::SyncEngine(const APIClient &api, LibraryStore &store, Clock &clock,
                       SettingsFile settings, QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<SyncEngineState>())
    , m_thread(QStringLiteral("sync"),
               std::make_unique<SyncWorker>(api, store, clock, std::move(settings), m_state, *this))
{}

// The worker ends on its own thread: the loop first takes the wake-up that stops it, then
// whatever still waits ends with the worker, and the futures owed to callers are settled
// before the thread stops.
SyncEngine::~SyncEngine()
{
    m_thread.stopAfter([worker = m_thread.worker()] { worker->stop(); });
}

// Runs a coroutine of the worker on the engine's thread and hands its outcome back.
template<typename Operation> auto SyncEngine::onEngine(Operation operation)
{
    using T = typename decltype(operation(std::declval<SyncWorker &>()))::ValueType;
    // The promise is started here, before anything is posted, so the future handed back is already
    // running.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    // With the worker as its context object, the lambda runs on the engine's thread. The coroutine
    // is therefore created and started there, and the worker's members are touched only on that
    // thread.
    QMetaObject::invokeMethod(m_thread.worker(), [worker = m_thread.worker(), operation, promise] {
        settle(operation(*worker), promise);
    });
    return future;
}

void SyncEngine::setMediaDirectory(const QString &folder)
{
    // These posts are one-way: no result comes back and no future is returned.
    QMetaObject::invokeMethod(m_thread.worker(), [worker = m_thread.worker(), folder] {
        worker->setMediaDirectory(folder);
    });
}

void SyncEngine::run(std::chrono::milliseconds interval)
{
    QMetaObject::invokeMethod(m_thread.worker(),
                              [worker = m_thread.worker(), interval] { worker->run(interval); });
}

void SyncEngine::stop()
{
    QMetaObject::invokeMethod(m_thread.worker(), [worker = m_thread.worker()] { worker->stop(); });
}

void SyncEngine::nudge()
{
    QMetaObject::invokeMethod(m_thread.worker(), [worker = m_thread.worker()] { worker->nudge(); });
}

void SyncEngine::watchInstallRequests()
{
    QMetaObject::invokeMethod(m_thread.worker(),
                              [worker = m_thread.worker()] { worker->watchInstallRequests(); });
}

QFuture<void> SyncEngine::syncOnce()
{
    // This is the same coroutine the loop runs for a pass, except that its outcome comes back
    // through the future.
    return onEngine([](SyncWorker &worker) { return worker.syncOnce(); });
}

QFuture<void> SyncEngine::ensureSessionPublic()
{
    return onEngine([](SyncWorker &worker) { return worker.ensureSession(); });
}

QFuture<void> SyncEngine::sendCode(const QString &email)
{
    return onEngine([email](SyncWorker &worker) { return worker.sendCode(email); });
}

QFuture<void> SyncEngine::signIn(const QString &email, const QString &code)
{
    return onEngine([email, code](SyncWorker &worker) { return worker.signIn(email, code); });
}

QFuture<void> SyncEngine::signInWithApple(const QString &identityToken, const QString &rawNonce,
                                          const std::optional<QString> &authorizationCode,
                                          const std::optional<QString> &givenName,
                                          const std::optional<QString> &familyName)
{
    return onEngine([=](SyncWorker &worker) {
        return worker.signInWithApple(identityToken, rawNonce, authorizationCode, givenName,
                                      familyName);
    });
}

QFuture<QUrl> SyncEngine::startBrowserSignIn(BrowserSignIn::Provider provider,
                                             const QString &challenge)
{
    return onEngine([provider, challenge](SyncWorker &worker) {
        return worker.startBrowserSignIn(provider, challenge);
    });
}

QFuture<void> SyncEngine::finishBrowserSignIn(const QString &code, const QString &verifier)
{
    return onEngine([code, verifier](SyncWorker &worker) {
        return worker.finishBrowserSignIn(code, verifier);
    });
}

QFuture<void> SyncEngine::signOut()
{
    return onEngine([](SyncWorker &worker) { return worker.signOut(); });
}

QFuture<void> SyncEngine::deleteAccount()
{
    return onEngine([](SyncWorker &worker) { return worker.deleteAccount(); });
}

std::optional<QString> SyncEngine::lastError() const
{
    // Each reader returns a copy taken under the mutex, so the worker may change the state right
    // after.
    QMutexLocker locker(&m_state->mutex);
    return m_state->lastError;
}

KeyringWait SyncEngine::keyringWait() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->keyringWait;
}

std::optional<AccountInfo> SyncEngine::account() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->account;
}

QList<InstallRequest> SyncEngine::pendingInstalls() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->pendingInstalls;
}

SyncHold SyncEngine::hold() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->hold;
}

#include "moc_SyncEngine.cpp"

#include "sync/SyncWorker.h"

#include "api/SyncError.h"
#include "api/TransportError.h"
#include "base/Log.h"
#include "sync/SyncEngine.h"
#include "sync/SyncErrorText.h"

#include <QException>
#include <QMutexLocker>

namespace {

const QString ownerKey = QStringLiteral("sync.owner");
const QString cursorKey = QStringLiteral("sync.cursor");
// "1" while the library is synced with a signed-in account, "0" with an anonymous one, empty
// from an account change until the new account is read.
const QString signedInKey = QStringLiteral("sync.signedIn");

KeyringWait keyringWaitOf(const std::optional<SyncError> &error)
{
    if (error && error->kind() == SyncError::Case::KeyringLocked)
        return KeyringWait::Locked;
    if (error && error->kind() == SyncError::Case::KeyringSilent)
        return KeyringWait::Silent;
    return KeyringWait::None;
}

// The server refused the token the call carried.
bool tokenRefused(const SyncError &error)
{
    return error.kind() == SyncError::Case::Http && error.status() == 401;
}

// The call went out and no answer came back: its deadline or its silence time-out passed,
// or the connection closed first. The server may have done what it asked all the same.
bool wentUnanswered(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &error) {
        return error.code() == QNetworkReply::TimeoutError ||
               error.code() == QNetworkReply::OperationCanceledError ||
               error.code() == QNetworkReply::RemoteHostClosedError;
    } catch (const QUnhandledException &unhandled) {
        return unhandled.exception() && wentUnanswered(unhandled.exception());
    } catch (...) {
        return false;
    }
}

} // namespace

SyncWorker::SyncWorker(const APIClient &api, LibraryStore &store, Clock &clock,
                       SettingsFile settings, std::shared_ptr<SyncEngineState> state,
                       SyncEngine &engine)
    : m_api(api)
    , m_store(store)
    , m_clock(clock)
    , m_state(std::move(state))
    , m_engine(engine)
    , m_libraryHold(store, std::move(settings))
{}

SyncWorker::~SyncWorker()
{
    *m_running = false;
}

void SyncWorker::run(std::chrono::milliseconds interval)
{
    if (*m_running)
        return;
    m_running = std::make_shared<bool>(true);
    m_listener = new ChangeListener(
        m_api, m_clock, [this] { return listenerSession().future(); },
        [this] {
            emit m_engine.noticeReceived();
            nudge();
        },
        this);
    followAccount();
    tick(m_running, interval);
    loop(m_running);
}

void SyncWorker::stop()
{
    *m_running = false;
    if (m_listener) {
        m_listener->stop();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    m_wakeUps.send();
}

void SyncWorker::nudge()
{
    if (*m_running)
        m_wakeUps.send();
}

void SyncWorker::watchInstallRequests()
{
    m_watchesInstalls = true;
    nudge();
}

Task<void> SyncWorker::tick(std::shared_ptr<bool> running, std::chrono::milliseconds interval)
{
    while (*running) {
        m_wakeUps.send();
        co_await m_clock.sleep(interval);
    }
}

Task<void> SyncWorker::loop(std::shared_ptr<bool> running)
{
    for (;;) {
        co_await m_wakeUps.next();
        if (!*running)
            co_return;
        emit m_engine.passStarted();
        KeyringWait keyring = KeyringWait::None;
        try {
            co_await syncOnce();
        } catch (...) {
            const QString text = SyncErrorText::describe(std::current_exception());
            keyring = keyringWaitOf(SyncError::of(std::current_exception()));
            {
                QMutexLocker locker(&m_state->mutex);
                m_state->lastError = text;
            }
            qCCritical(Log::sync, "sync failed: %s", qPrintable(text));
        }
        {
            QMutexLocker locker(&m_state->mutex);
            m_state->keyringWait = keyring;
        }
        watchKeyring(keyring != KeyringWait::None);
        emit m_engine.passFinished();
        co_await m_clock.sleep(pauseAfterPass);
        if (!*running)
            co_return;
    }
}

void SyncWorker::watchKeyring(bool waits)
{
    if (!waits) {
        m_keyringWatch.reset();
        return;
    }
    if (!m_keyringWatch) {
        m_keyringWatch = m_api.tokens().watchChanges([this] {
            QMetaObject::invokeMethod(this, &SyncWorker::keyringChanged, Qt::QueuedConnection);
        });
    }
}

// A pass, once for each change; the listener keeps its own back-off whatever the keyring
// does, so that a keyring announcing changes without giving the token cannot make it spin.
void SyncWorker::keyringChanged()
{
    nudge();
}

// One attempt at a time is shared by every caller; a success is kept until the account
// changes, a failure is forgotten so that the next caller tries again.
Task<void> SyncWorker::ensureSession()
{
    if (!m_sessionTask) {
        m_sessionTask = m_api.ensureSession();
        ++m_sessionAttempt;
    }
    const QFuture<void> attempt = *m_sessionTask;
    const quint64 attemptNumber = m_sessionAttempt;
    try {
        co_await attempt;
    } catch (...) {
        if (m_sessionAttempt == attemptNumber)
            m_sessionTask.reset();
        throw;
    }
}

void SyncWorker::setAccount(const std::optional<AccountInfo> &account)
{
    if (account)
        recordSignedIn(*account);
    const bool changed = m_account != account;
    m_account = account;
    {
        QMutexLocker locker(&m_state->mutex);
        m_state->account = account;
    }
    if (changed)
        emit m_engine.accountChanged();
}

void SyncWorker::recordSignedIn(const AccountInfo &account)
{
    const bool signedIn = !account.anonymous;
    if (m_recordedSignedIn == signedIn)
        return;
    if (logged("sync.signedIn", [&] {
            m_store.setMeta(signedInKey, signedIn ? QStringLiteral("1") : QStringLiteral("0"));
        }))
        m_recordedSignedIn = signedIn;
}

Task<void> SyncWorker::syncOnce()
{
    // Held, nothing goes to the server, and nothing reads as a failure to reach it.
    if (hold() != SyncHold::None) {
        clearLastError();
        co_return;
    }
    const quint64 epoch = m_accountEpoch;
    co_await ensureSession();
    const std::optional<QString> sent = m_api.tokens().read();
    AccountInfo account;
    try {
        account = co_await m_api.account();
    } catch (const SyncError &error) {
        if (!sessionRefused(error, sent, epoch))
            throw;
        // The session is over, which is no failure to reach the server.
        clearLastError();
        co_return;
    }
    // Signed in or out meanwhile: the pass nudged by that change starts afresh. So too while a
    // sign-in waits for its answer: the session may have gone over to the account already, and
    // the library goes to it once, in the pass the answer starts.
    if (epoch != m_accountEpoch || m_signInsAsked > 0)
        co_return;
    setAccount(account);
    applyOwnerRule(*m_account);
    co_await pushFrom(Outbox::Changes);
    co_await pullChanges();
    if (epoch != m_accountEpoch)
        co_return;
    co_await pushWaiting();
    try {
        const AccountInfo again = co_await m_api.account();
        if (epoch == m_accountEpoch)
            setAccount(again);
    } catch (...) {
        // The account from the start of the pass stands.
    }
    co_await syncMedia();
    if (m_watchesInstalls && m_account && !m_account->anonymous) {
        try {
            const QList<InstallRequest> requests = co_await m_api.pendingInstalls();
            QMutexLocker locker(&m_state->mutex);
            m_state->pendingInstalls = requests;
        } catch (...) {
            // The last list stands until a fetch succeeds.
        }
    }
    clearLastError();
}

void SyncWorker::clearLastError()
{
    QMutexLocker locker(&m_state->mutex);
    m_state->lastError.reset();
}

qint64 SyncWorker::storedCursor()
{
    bool numeric = false;
    const qint64 cursor = m_store.meta(cursorKey).value_or(QString()).toLongLong(&numeric);
    return numeric ? cursor : 0;
}

// A library last synced with another account is pushed whole to this one and pulled from
// the start.
void SyncWorker::applyOwnerRule(const AccountInfo &account)
{
    const std::optional<QString> owner = m_store.meta(ownerKey);
    if (owner == account.userId)
        return;
    if (owner || storedCursor() >= 1) {
        qCInfo(Log::sync, "vault changed: resetting cursor");
        m_store.setMeta(cursorKey, QStringLiteral("0"));
        m_store.markAllDirty();
    }
    m_store.setMeta(ownerKey, account.userId);
}

bool SyncWorker::includeImages() const
{
    return m_mediaDirectory && m_account;
}

// Changes refused for want of room are offered again once there may be room: after a
// deletion went up or came down, and otherwise an hour after the last refusal.
Task<void> SyncWorker::pushWaiting()
{
    if (!roomMayBeMade())
        co_return;
    co_await pushFrom(Outbox::WaitingForRoom);
    m_roomMade = false;
}

bool SyncWorker::roomMayBeMade()
{
    if (m_roomMade)
        return true;
    const std::optional<QDateTime> last = m_store.lastRoomRefusal();
    if (!last)
        return false;
    const QDateTime now = m_clock.now();
    // A refusal dated after now was dated by a clock set back since: long ago, for all we know.
    return *last > now || last->msecsTo(now) >= std::chrono::milliseconds(roomRetry).count();
}

QList<Clip> SyncWorker::readOutbox(Outbox outbox, int limit, const std::optional<Clip> &after)
{
    if (outbox == Outbox::WaitingForRoom)
        return m_store.waitingForRoom(limit, includeImages(), after);
    return m_store.outbox(limit, includeImages());
}

// Sends what the outbox holds, batch by batch, while the server names any of a batch; changes
// waiting for room stop at the first batch it refuses whole.
Task<void> SyncWorker::pushFrom(Outbox outbox)
{
    int batchLimit = pushBatch;
    std::optional<Clip> after;
    QList<Clip> batch = readOutbox(outbox, batchLimit, after);
    while (!batch.isEmpty()) {
        QList<WireClip> wire;
        for (const Clip &clip : batch)
            wire.append(WireClip::pushing(clip));

        QList<QUuid> ids;
        for (const Clip &clip : batch)
            ids.append(clip.id);
        PushResult reply;
        try {
            emit m_engine.pushSent(ids);
            reply = co_await m_api.push(wire);
        } catch (const SyncError &error) {
            if (error.kind() != SyncError::Case::Http || error.status() != 413)
                throw;
            // Too large for the server: halve the batch; a single clip that still does not
            // fit is set aside like a refused one, so it cannot stall sync.
            if (batch.size() > 1) {
                batchLimit = int(batch.size() / 2);
                batch = batch.mid(0, batchLimit);
                continue;
            }
            qCCritical(Log::sync, "sync failed: clip %s is too large for the server",
                       qPrintable(batch.first().id.toString(QUuid::WithoutBraces)));
            m_store.markRefused(batch, m_clock.now());
            batch = readOutbox(outbox, batchLimit, after);
            continue;
        }

        const PushAnswer answer = PushAnswer::of(reply, batch);
        // A reply that names none of the batch would send the same batch for ever.
        if (answer.namesNone())
            co_return;
        record(answer);
        if (outbox == Outbox::WaitingForRoom && answer.waiting.size() == batch.size())
            co_return;
        after = batch.last();
        batch = readOutbox(outbox, batchLimit, after);
    }
}

void SyncWorker::record(const PushAnswer &answer)
{
    const QDateTime now = m_clock.now();
    m_store.markSynced(answer.synced, now);
    m_store.markRefused(answer.setAside, now);
    m_store.markWaitingForRoom(answer.waiting, now);
    // In this order: a deletion in the batch may have made room after a refusal before it.
    if (!answer.waiting.isEmpty())
        m_roomMade = false;
    if (answer.deletionTaken)
        m_roomMade = true;
}

Task<void> SyncWorker::pullChanges()
{
    qint64 cursor = storedCursor();
    for (;;) {
        const PullResult page = co_await m_api.pull(cursor);
        QList<Clip> clips;
        for (const WireClip &wire : page.clips) {
            if (const std::optional<Clip> clip = wire.toClip())
                clips.append(*clip);
        }
        // One transaction per page. A failure keeps the clips applied before it and leaves
        // the page's cursor unstored, so the next pass pulls the whole page again.
        if (m_store.applyRemote(clips, [this] { return m_clock.now(); }) > 0)
            m_roomMade = true;
        m_store.setMeta(cursorKey, QString::number(page.cursor));
        if (!page.more)
            co_return;
        // "More" without a cursor that moves would pull the same page for ever.
        if (page.cursor <= cursor) {
            qCCritical(Log::sync, "sync failed: the server reported more changes at cursor %lld",
                       page.cursor);
            co_return;
        }
        cursor = page.cursor;
    }
}

Task<void> SyncWorker::takeNewAccount()
{
    accountChanged();
    const quint64 epoch = m_accountEpoch;
    // The screens show who signed in as the answer arrives, not a pass later.
    try {
        const AccountInfo account = co_await m_api.account();
        if (epoch == m_accountEpoch)
            setAccount(account);
    } catch (const std::exception &error) {
        qCInfo(Log::sync, "the new account is read on the next pass: %s", error.what());
    }
}

// The server answered 401 to the token that is still stored, with no account change since
// the pass began: the session is over on the server (its account deleted or the session
// revoked elsewhere, or the account lost), not just replaced by a sign-in meanwhile. The
// token is forgotten, so that no request carries it again. A signed-in account's library
// stays here and off the server until the user signs in or out; an anonymous one starts
// over with a new anonymous account.
bool SyncWorker::sessionRefused(const SyncError &error, const std::optional<QString> &sent,
                                quint64 epoch)
{
    if (!tokenRefused(error) || epoch != m_accountEpoch || !sent || m_api.tokens().read() != sent)
        return false;
    // Unknown counts as signed in: holding is the side that sends nothing anywhere.
    const bool anonymous = !markedSignedIn().value_or(true);
    m_api.signOut();
    if (anonymous) {
        qCInfo(Log::sync, "the server refused the anonymous session: starting a new one");
        accountChanged();
    } else {
        qCInfo(Log::sync, "the server ended the session: the library stays on this device");
        holdLibrary(SyncHold::SessionEnded);
    }
    return true;
}

void SyncWorker::accountChanged()
{
    m_hold = SyncHold::None;
    m_libraryHold.write(SyncHold::None);
    publishHold();
    m_recordedSignedIn.reset();
    logged("sync.signedIn", [this] { m_store.setMeta(signedInKey, QString()); });
    logged("sync.cursor", [this] { m_store.setMeta(cursorKey, QStringLiteral("0")); });
    logged("sync.owner", [this] { m_store.setMeta(ownerKey, QString()); });
    logged("markAllDirty", [this] { m_store.markAllDirty(); });
    m_sessionTask.reset();
    leaveAccount();
    nudge();
}

// Whatever was asked for under the account that ends is dropped as it arrives, and its
// change notices stop with its socket.
void SyncWorker::leaveAccount()
{
    ++m_accountEpoch;
    setAccount(std::nullopt);
    followAccount();
}

Task<void> SyncWorker::signIn(QString email, QString code)
{
    co_await signInUnderSession([=, this] { return m_api.verifyCode(email, code); });
}

// Whether the stored token is known to be a signed-in account's: as last read, else as the
// library last recorded it.
bool SyncWorker::knownSignedIn()
{
    if (m_account)
        return !m_account->anonymous;
    return markedSignedIn().value_or(false);
}

// Whether the library was last synced with a signed-in account, as it recorded; nothing when
// the mark is unreadable, cleared or unlike either.
std::optional<bool> SyncWorker::markedSignedIn()
{
    const std::optional<std::optional<QString>> mark =
        logged("sync.signedIn", [this] { return m_store.meta(signedInKey); });
    if (mark && *mark == QStringLiteral("1"))
        return true;
    if (mark && *mark == QStringLiteral("0"))
        return false;
    return std::nullopt;
}

// A sign-in, then the new account at once. The server answers a sign-in from an anonymous
// session only once that library has moved into the account, which for a large library can
// outlast the call's time limits; the server completes it all the same and hands the asking
// session over to the account. So a sign-in from an anonymous session that went unanswered
// is not yet a failure: the account behind the token it was asked under tells how it ended.
Task<void> SyncWorker::signInExchange(std::function<QFuture<void>()> exchange)
{
    const std::optional<QString> sent = m_api.tokens().read();
    const bool fromAnonymous = sent && !knownSignedIn();
    std::exception_ptr failed;
    ++m_signInsAsked;
    try {
        co_await exchange();
    } catch (...) {
        failed = std::current_exception();
    }
    --m_signInsAsked;
    if (!failed)
        co_await takeNewAccount();
    else if (fromAnonymous && wentUnanswered(failed))
        co_await followSignIn(*sent, failed);
    else
        std::rethrow_exception(failed);
}

// Asks for the account behind the token every few seconds until it is a signed-in one, the
// session is refused, another sign-in or a sign-out takes over, or the limit passes; all but
// the first end with the sign-in's own failure.
Task<void> SyncWorker::followSignIn(QString sent, std::exception_ptr unanswered)
{
    qCInfo(Log::sync, "the sign-in went unanswered: asking the server how it ended");
    const quint64 epoch = m_accountEpoch;
    const auto end = m_clock.monotonic() + signInFollowLimit;
    for (;;) {
        std::optional<AccountInfo> account;
        bool refused = false;
        try {
            account = co_await m_api.account();
        } catch (const SyncError &error) {
            refused = tokenRefused(error);
        } catch (...) {
            // Out of reach for now: asked again after the pause.
        }
        if (refused || epoch != m_accountEpoch || m_api.tokens().read() != sent)
            break;
        if (account && !account->anonymous) {
            adoptAccount(*account);
            co_return;
        }
        if (m_clock.monotonic() >= end)
            break;
        co_await m_clock.sleep(signInFollowPause);
    }
    qCInfo(Log::sync, "the unanswered sign-in did not go through");
    std::rethrow_exception(unanswered);
}

// The account a sign-in that went unanswered reached. A pass that read it first has already
// started over for it.
void SyncWorker::adoptAccount(const AccountInfo &account)
{
    if (m_account == account)
        return;
    accountChanged();
    setAccount(account);
}

// A sign-in that carries the session token goes under the session there is, made first when
// there is none, as a pass may have just forgotten a refused token and not yet stored the next.
// When a pass ends that session meanwhile, it goes once more under the one that follows. Its
// own 401 says nothing of the session: the server answers so to a wrong code or identity token.
Task<void> SyncWorker::signInUnderSession(std::function<QFuture<void>()> exchange)
{
    for (bool retried = false;; retried = true) {
        co_await ensureSession();
        const quint64 epoch = m_accountEpoch;
        try {
            co_await signInExchange(exchange);
            co_return;
        } catch (const SyncError &error) {
            if (retried || !overtaken(error, epoch))
                throw;
        }
    }
}

// The call was made under a session that a pass ended meanwhile: it carried a token that is no
// longer the device's and was refused, or found the token already forgotten as it was to be
// sent. Either way the session that follows should carry it.
bool SyncWorker::overtaken(const SyncError &error, quint64 epoch) const
{
    return epoch != m_accountEpoch &&
           (tokenRefused(error) || error.kind() == SyncError::Case::NoToken);
}

// A sign-in call that carries the session token. When the server refuses the token, the
// session ends here as a pass would end it (or a pass ended it meanwhile), and the call goes
// once more under the session that follows: the form never fails on a token the server no
// longer knows.
template<typename T> Task<T> SyncWorker::underLiveSession(std::function<QFuture<T>()> call)
{
    for (bool retried = false;; retried = true) {
        co_await ensureSession();
        const quint64 epoch = m_accountEpoch;
        const std::optional<QString> sent = m_api.tokens().read();
        try {
            if constexpr (std::is_void_v<T>) {
                co_await call();
                co_return;
            } else {
                co_return co_await call();
            }
        } catch (const SyncError &error) {
            if (retried || !(overtaken(error, epoch) || sessionRefused(error, sent, epoch)))
                throw;
        }
    }
}

Task<void> SyncWorker::signInWithApple(QString identityToken, QString rawNonce,
                                       std::optional<QString> authorizationCode,
                                       std::optional<QString> givenName,
                                       std::optional<QString> familyName)
{
    co_await signInUnderSession([=, this] {
        return m_api.signInWithApple(identityToken, rawNonce, authorizationCode, givenName,
                                     familyName);
    });
}

Task<QUrl> SyncWorker::startBrowserSignIn(BrowserSignIn::Provider provider, QString challenge)
{
    co_return co_await underLiveSession<QUrl>(
        [=, this] { return m_api.startBrowserSignIn(provider, challenge); });
}

Task<void> SyncWorker::sendCode(QString email)
{
    co_await underLiveSession<void>([=, this] { return m_api.sendCode(email); });
}

Task<void> SyncWorker::finishBrowserSignIn(QString code, QString verifier)
{
    co_await signInExchange([=, this] { return m_api.finishBrowserSignIn(code, verifier); });
}

Task<void> SyncWorker::signOut()
{
    m_api.signOut();
    accountChanged();
    co_return;
}

Task<void> SyncWorker::deleteAccount()
{
    co_await m_api.deleteAccount();
    m_api.tokens().clear();
    try {
        m_store.eraseAll();
    } catch (...) {
        holdLibrary(SyncHold::AccountDeleted);
        throw;
    }
    accountChanged();
}

// The account is gone on the server, or its session is, but its library stays here. No pass
// and no listener reaches the server until the user signs in or out, not even after a
// restart: they would otherwise make an anonymous account and upload the whole library to
// it. A sign-in starts from a new session: the old token is gone.
void SyncWorker::holdLibrary(SyncHold hold)
{
    m_hold = hold;
    m_libraryHold.write(hold);
    m_sessionTask.reset();
    publishHold();
    leaveAccount();
}

// The listener follows the account now behind the token, and sleeps while the library is
// held: no socket, no session, no attempts to count until the account changes.
void SyncWorker::followAccount()
{
    if (!m_listener)
        return;
    m_listener->stop();
    if (hold() == SyncHold::None)
        m_listener->start();
}

SyncHold SyncWorker::hold()
{
    if (!m_hold) {
        m_hold = m_libraryHold.read();
        publishHold();
        if (*m_hold != SyncHold::None)
            qCInfo(Log::sync, "sync held: the library stays on this device until a sign-in");
    }
    return *m_hold;
}

void SyncWorker::publishHold()
{
    QMutexLocker locker(&m_state->mutex);
    m_state->hold = m_hold.value_or(SyncHold::None);
}

// The listener, like a pass, makes no session while the library is held.
Task<void> SyncWorker::listenerSession()
{
    if (hold() != SyncHold::None)
        throw SyncError::noToken();
    co_await ensureSession();
}

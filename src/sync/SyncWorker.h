#pragma once

#include "api/APIClient.h"
#include "api/SyncError.h"
#include "base/Clock.h"
#include "store/LibraryStore.h"
#include "sync/ChangeListener.h"
#include "sync/KeyringWait.h"
#include "sync/LibraryHold.h"
#include "sync/PushAnswer.h"
#include "sync/Task.h"
#include "sync/WakeUps.h"

#include <QMutex>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// What the engine shows other threads: copied out under the lock.
class SyncEngine;

struct SyncEngineState
{
    mutable QMutex mutex;
    std::optional<QString> lastError;
    KeyringWait keyringWait = KeyringWait::None;
    std::optional<AccountInfo> account;
    QList<InstallRequest> pendingInstalls;
    SyncHold hold = SyncHold::None;
};

// The sync engine's work, on the engine's own thread: the pass, the loop, the session and
// the account changes. Its operations are coroutines: while one waits for the server, the
// others run, one at a time.
class SyncWorker : public QObject
{
public:
    static constexpr int pushBatch = 200;
    static constexpr int picturesPerPass = 20;
    static constexpr std::chrono::milliseconds pauseAfterPass{800};
    // How long changes refused for want of room wait, unless room may have been made sooner.
    static constexpr std::chrono::hours roomRetry{1};
    // How long a sign-in whose answer never came is followed, and how often it is asked after.
    static constexpr std::chrono::minutes signInFollowLimit{10};
    static constexpr std::chrono::seconds signInFollowPause{2};

    // Reports its work through the engine's signals.
    SyncWorker(const APIClient &api, LibraryStore &store, Clock &clock, SettingsFile settings,
               std::shared_ptr<SyncEngineState> state, SyncEngine &engine);
    ~SyncWorker() override;

    void setMediaDirectory(const QString &folder) { m_mediaDirectory = folder; }
    void run(std::chrono::milliseconds interval);
    void stop();
    void nudge();
    void watchInstallRequests();

    Task<void> ensureSession();
    Task<void> syncOnce();
    void accountChanged();
    // After a sign-in: starts over for the new account and reads it at once.
    Task<void> takeNewAccount();

    Task<void> signIn(QString email, QString code);
    Task<void> signInWithApple(QString identityToken, QString rawNonce,
                               std::optional<QString> authorizationCode,
                               std::optional<QString> givenName, std::optional<QString> familyName);
    Task<QUrl> startBrowserSignIn(BrowserSignIn::Provider provider, QString challenge);
    Task<void> sendCode(QString email);
    Task<void> finishBrowserSignIn(QString code, QString verifier);
    Task<void> signOut();
    Task<void> deleteAccount();

private:
    // What a push reads: the changes, or those waiting for room.
    enum class Outbox { Changes, WaitingForRoom };

    Task<void> loop(std::shared_ptr<bool> running);
    Task<void> tick(std::shared_ptr<bool> running, std::chrono::milliseconds interval);
    Task<void> pushWaiting();
    Task<void> pushFrom(Outbox outbox);
    QList<Clip> readOutbox(Outbox outbox, int limit, const std::optional<Clip> &after);
    bool roomMayBeMade();
    void record(const PushAnswer &answer);
    Task<void> pullChanges();
    Task<void> syncMedia();
    Task<void> uploadPictures();
    Task<void> downloadPictures();
    void applyOwnerRule(const AccountInfo &account);
    qint64 storedCursor();
    bool includeImages() const;
    void setAccount(const std::optional<AccountInfo> &account);
    void clearLastError();
    void leaveAccount();
    void followAccount();
    void holdLibrary(SyncHold hold);
    SyncHold hold();
    void publishHold();
    void recordSignedIn(const AccountInfo &account);
    bool knownSignedIn();
    std::optional<bool> markedSignedIn();
    Task<void> signInUnderSession(std::function<QFuture<void>()> exchange);
    bool overtaken(const SyncError &error, quint64 epoch) const;
    Task<void> signInExchange(std::function<QFuture<void>()> exchange);
    Task<void> followSignIn(QString sent, std::exception_ptr unanswered);
    void adoptAccount(const AccountInfo &account);
    bool sessionRefused(const SyncError &error, const std::optional<QString> &sent, quint64 epoch);
    Task<void> listenerSession();
    template<typename T> Task<T> underLiveSession(std::function<QFuture<T>()> call);
    void watchKeyring(bool waits);
    void keyringChanged();

    APIClient m_api;
    LibraryStore &m_store;
    Clock &m_clock;
    std::shared_ptr<SyncEngineState> m_state;
    SyncEngine &m_engine;
    std::shared_ptr<bool> m_running = std::make_shared<bool>(false);
    WakeUps m_wakeUps;
    bool m_watchesInstalls = false;
    std::optional<QString> m_mediaDirectory;
    std::optional<AccountInfo> m_account;
    // A deletion went up or came down since the server last refused a change for want of
    // room, or since those waiting were last offered.
    bool m_roomMade = false;
    LibraryHold m_libraryHold;
    // Read from where it is kept on first use.
    std::optional<SyncHold> m_hold;
    // Whether the account last read was signed in, as last written to the library.
    std::optional<bool> m_recordedSignedIn;
    std::optional<QFuture<void>> m_sessionTask;
    quint64 m_sessionAttempt = 0;
    // Moves on with every sign-in, sign-out and deletion: an answer asked for under an
    // earlier account never becomes the account shown.
    quint64 m_accountEpoch = 0;
    // Sign-ins sent and not yet answered.
    int m_signInsAsked = 0;
    ChangeListener *m_listener = nullptr;
    // Kept while the last pass found the token in a keyring that is locked or silent: its
    // unlocking, or its answering again, wakes the loop.
    std::shared_ptr<void> m_keyringWatch;
};

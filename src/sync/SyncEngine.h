#pragma once

#include "api/APIClient.h"
#include "base/Clock.h"
#include "base/WorkerThread.h"
#include "store/LibraryStore.h"
#include "sync/KeyringWait.h"
#include "sync/LibraryHold.h"

#include <QFuture>
#include <QObject>

#include <chrono>
#include <memory>

class SyncWorker;
struct SyncEngineState;

// Keeps the library and the user's account on the server in step. The engine works on a
// thread of its own, a serial executor with its own network session: every operation here
// may be called from any thread and only posts to it; results come back as futures.
class SyncEngine : public QObject
{
    Q_OBJECT

public:
    // The settings file keeps a hold on the library beside the library itself.
    SyncEngine(const APIClient &api, LibraryStore &store, Clock &clock = SystemClock::shared(),
               SettingsFile settings = {}, QObject *parent = nullptr);
    ~SyncEngine() override;

    // The folder into which pictures are downloaded (the library's images folder).
    void setMediaDirectory(const QString &folder);
    // Starts the loop: a pass at once, then at every wake-up and every interval. A second
    // call while it runs does nothing.
    void run(std::chrono::milliseconds interval);
    // Ends the loop and its listener.
    void stop();
    // Asks for a pass soon; does nothing before run().
    void nudge();
    // From now on, passes fetch the install requests of a signed-in account.
    void watchInstallRequests();

    // One pass now. In the application only the loop runs passes; this is for callers that
    // drive the engine pass by pass.
    QFuture<void> syncOnce();

    QFuture<void> ensureSessionPublic();
    // Asks the server to mail a sign-in code, under a session made first when there is none.
    QFuture<void> sendCode(const QString &email);
    // Signs in with the mailed code, under a session made first when there is none.
    QFuture<void> signIn(const QString &email, const QString &code);
    QFuture<void> signInWithApple(const QString &identityToken, const QString &rawNonce,
                                  const std::optional<QString> &authorizationCode,
                                  const std::optional<QString> &givenName,
                                  const std::optional<QString> &familyName);
    QFuture<QUrl> startBrowserSignIn(BrowserSignIn::Provider provider, const QString &challenge);
    QFuture<void> finishBrowserSignIn(const QString &code, const QString &verifier);
    QFuture<void> signOut();
    QFuture<void> deleteAccount();

    // Copies of the engine's state at the moment of reading.
    std::optional<QString> lastError() const;
    // What held the last pass up at the keyring, as a value rather than the error's text.
    KeyringWait keyringWait() const;
    std::optional<AccountInfo> account() const;
    QList<InstallRequest> pendingInstalls() const;
    // Why the library stays off the server until the user signs in or out, if it does.
    SyncHold hold() const;

signals:
    // Before and after every pass, failed or not.
    void passStarted();
    void passFinished();
    // On the engine's thread, whenever account() has become another: a sign-in, a sign-out,
    // the account a pass reads, the session the server ended.
    void accountChanged();
    // On the engine's thread, as a change notice (or the server's greeting) of the signed-in
    // account wakes the loop.
    void noticeReceived();
    // Emitted on the engine's thread as a batch goes out, and as pictures move: for
    // connections that watch the engine at work.
    void pushSent(const QList<QUuid> &ids);
    void pictureUploaded(const QUuid &id);
    void pictureDownloaded(const QUuid &id);

private:
    template<typename Operation> auto onEngine(Operation operation);

    std::shared_ptr<SyncEngineState> m_state;
    WorkerThread<SyncWorker> m_thread;
};

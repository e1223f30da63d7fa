#pragma once

#include "api/AccountRecords.h"
#include "api/BrowserSignIn.h"
#include "api/ClientEnvironment.h"
#include "api/LookupRecords.h"
#include "api/OutgoingRequest.h"
#include "api/SyncMessages.h"
#include "api/TokenStore.h"
#include "api/WireClip.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class QNetworkAccessManager;

// The one client of the server's JSON API: a small copyable value holding the base address,
// the token store of its host and the installation's identifier. It caches no answers,
// never retries and never signs in again by itself; callers decide what a failure means.
//
// Asynchronous calls return a QFuture. A call goes out on the session of the thread that
// makes it (makeSession()), and its future finishes on that thread's event loop, so the
// thread must run one; continue with future.then(context, ...) and .onFailed(context, ...)
// to come back on a thread of your choosing. A failed future holds one of these errors:
//   SyncError       the server answered outside 200...299 (status and the start of the
//                   body), a sign-in answer lacked its token, the answer was not HTTP
//                   (status 0), an identifier for the path was refused (status 0, nothing
//                   sent), or no token is stored for a call that needs one (nothing sent);
//   DecodingError   a 2xx answer that is not the expected JSON record;
//   TransportError  the network's own failure (no connection, time-out, TLS, redirect),
//                   a call still unfinished at its deadline (120 s from sending, 300 s for
//                   pictures) and an answer above its cap (64 MB, 16 MB for pictures);
//   ArticleError    article(): the server has no readable text (404);
//   MediaError      the picture calls: the server answered 404.
// A client may be copied to any thread; its calls always use the calling thread's session.
// An authorized call reads the token on a thread of its own: the caller never waits for the
// keyring.
class APIClient
{
public:
    APIClient(const QUrl &baseURL, const ClientEnvironment &environment);
    // With the environment of this user (Secret Service, data folder, device identifier).
    explicit APIClient(const QUrl &baseURL);

    const QUrl &baseURL() const { return m_baseURL; }
    const TokenStore &tokens() const { return m_tokens; }

    // The calling thread's network session, made on first use and kept until the thread
    // ends: no cookies kept or sent, no cache, no redirect to another origin.
    static QNetworkAccessManager *makeSession();

    // "Quillmoor/<version> (Linux; +<maker's address>)", version "0" when the application
    // has none.
    static QString userAgent();
    static QString userAgentFor(const QString &version);

    // The builder every call shares: the base joined with the path, the silence time-out
    // (30 s), the JSON deadline and answer cap, no cache, "User-Agent", "Origin" (the base as
    // configured), "X-Clip-Device", "Content-Type" "application/json" with a body, and
    // "Authorization" "Bearer <token>" when authorized. Throws SyncError::noToken() when authorized
    // and no token is stored.
    OutgoingRequest makeRequest(const QString &path, const QByteArray &method,
                                const std::optional<QByteArray> &body, bool authorized) const;

    // Session and sign-in. Every sign-in stores the token of the "set-auth-token" answer
    // header; the answer body is not read.
    // Anonymous; sends nothing when a token is stored, nor while the keyring holding it is
    // locked (SyncError::keyringLocked()).
    QFuture<void> ensureSession() const;
    QFuture<void> sendCode(const QString &email) const;
    QFuture<void> verifyCode(const QString &email, const QString &code) const;
    QFuture<void> signInWithApple(const QString &identityToken, const QString &rawNonce,
                                  const std::optional<QString> &authorizationCode,
                                  const std::optional<QString> &givenName,
                                  const std::optional<QString> &familyName) const;
    QFuture<SignInProviders> signInProviders() const;
    // The address to open in the browser (http or https).
    QFuture<QUrl> startBrowserSignIn(BrowserSignIn::Provider provider,
                                     const QString &challenge) const;
    // Never sends the bearer token.
    QFuture<void> finishBrowserSignIn(const QString &code, const QString &verifier) const;
    // Forgets the token here; nothing is sent.
    void signOut() const;

    // Account, filing rules, search, installs and skill updates.
    QFuture<void> deleteAccount() const;
    QFuture<QList<InstallRequest>> pendingInstalls() const;
    QFuture<void> resolveInstall(const QString &id, bool installed) const;
    QFuture<void> requestInstall(const QString &owner, const QString &repo) const;
    QFuture<QList<SkillUpdate>> skillUpdates(const QList<SkillUpdateQuery> &installed) const;
    QFuture<QList<SiteRule>> siteRules() const;
    QFuture<void> deleteSiteRule(const QString &site) const;
    QFuture<void> undoSiteRule(const QUuid &clipID) const;
    QFuture<QList<SearchHit>> search(const QString &query, int limit) const;

    // Lookups. The repository lookup sends no bearer token.
    QFuture<Article> article(const QUuid &id) const;
    QFuture<SkillRepoDetail> skillRepo(const QString &owner, const QString &repo) const;

    // Sync transport.
    QFuture<PushResult> push(const QList<WireClip> &clips) const;
    QFuture<PullResult> pull(qint64 since) const;
    QFuture<AccountInfo> account() const;
    // The request for the WebSocket of change notices, "ws" under the base with the scheme
    // "ws" for an "http" base and "wss" for any other; built, not sent. Throws
    // SyncError::noToken() when no token is stored.
    QNetworkRequest socketRequest() const;

    // Pictures (JPEG, 60 s time-out) and crash diagnostics.
    QFuture<void> uploadMedia(const QUuid &id, const QByteArray &jpeg) const;
    QFuture<QByteArray> downloadMedia(const QUuid &id) const;
    // Never fails: without a token nothing is sent, and the answer is not looked at. The
    // future tells when the call is over.
    QFuture<void> uploadDiagnostic(const QByteArray &payload) const;

private:
    // Which token an answer's session takes the place of: any, or none (an anonymous session
    // answered after a sign-in has stored its token is not needed, and the sign-in's stays).
    enum class Replaces { Any, None };
    QFuture<void> exchangeSession(const OutgoingRequest &request, qsizetype prefix,
                                  Replaces replaces = Replaces::Any) const;
    // An authorized call: the token is read on a thread of the token store's own, never the
    // caller's, as a keyring may take its whole time limit; then `send(client, token)` builds
    // and sends on the calling thread. The token is not kept once the request is built.
    template<typename Send> auto authorized(Send send) const;
    // makeRequest() with the bearer token given.
    OutgoingRequest bearerRequest(const QString &path, const QByteArray &method,
                                  const std::optional<QByteArray> &body,
                                  const QString &token) const;
    // Pictures have their own time-out, deadline and cap.
    OutgoingRequest pictureRequest(const QString &path, const QByteArray &method,
                                   const std::optional<QByteArray> &body,
                                   const QString &token) const;

    QUrl m_baseURL;
    TokenStore m_tokens;
    QString m_deviceID;
    CallLimits m_limits;
};

/*
 * Builds every request the client sends and keeps one network session per thread. makeSession()
 * makes the session on a thread's first call and arranges its deletion: before the application
 * object goes on the application's thread, and when the thread finishes on any other.
 * makeRequest() sets the headers, limits and cache rules each call shares. bearerRequest() puts a
 * given token on such a request, and exchangeSession() stores the token that a sign-in answer
 * hands back.
 */
#include "api/APIClient.h"

#include "api/NetworkCall.h"
#include "api/RequestPath.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QThread>

namespace {

const QString makerAddress = QStringLiteral("https://quillmoor.app");

// A session neither keeps nor sends cookies.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Each thread's one network session.
thread_local QPointer<QNetworkAccessManager> threadSession;

// Run by the application object first thing as it goes, on its thread. Left to the
// application's children, the session would go after the application, when the thread that
// carries its connections can no longer end cleanly and what it held after an aborted answer
// is never freed.
void endApplicationSession()
{
    // threadSession here is the application thread's own, as post routines run on that thread; the
    // QPointer becomes null once the session is deleted.
    delete threadSession.data();
}

} // namespace

APIClient::APIClient(const QUrl &baseURL, const ClientEnvironment &environment)
    : m_baseURL(baseURL)
    , m_tokens(baseURL, environment.secrets, environment.dataFolder, environment.settingsPath())
    , m_deviceID(environment.deviceID)
    , m_limits(environment.limits)
{}

APIClient::APIClient(const QUrl &baseURL)
    : APIClient(baseURL, ClientEnvironment::forThisUser())
{}

QNetworkAccessManager *APIClient::makeSession()
{
    // A null QPointer, after the session was deleted, leads to a new session below.
    if (threadSession)
        return threadSession;
    auto *session = new QNetworkAccessManager;
    threadSession = session;
    session->setCookieJar(new NoCookieJar);
    // The redirect policy refuses redirects to another origin, which then fail as network errors.
    session->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    QThread *thread = QThread::currentThread();
    // Only the application's thread gets the post routine; any other thread deletes its session
    // once it finishes.
    if (QCoreApplication *application = QCoreApplication::instance();
        application && application->thread() == thread)
        qAddPostRoutine(endApplicationSession);
    else
        QObject::connect(thread, &QThread::finished, session, &QObject::deleteLater);
    return session;
}

QString APIClient::userAgentFor(const QString &version)
{
    return QStringLiteral("Quillmoor/%1 (Linux; +%2)")
        .arg(version.isEmpty() ? QStringLiteral("0") : version, makerAddress);
}

QString APIClient::userAgent()
{
    // Computed once on first use, so a version set after that is never seen.
    static const QString text = userAgentFor(QCoreApplication::applicationVersion());
    return text;
}

OutgoingRequest APIClient::makeRequest(const QString &path, const QByteArray &method,
                                       const std::optional<QByteArray> &body, bool authorized) const
{
    QNetworkRequest request(RequestPath::join(m_baseURL, path));
    // The silence limit's count is passed as milliseconds: a transfer that stays silent longer is
    // aborted.
    request.setTransferTimeout(int(m_limits.silence.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("User-Agent", userAgent().toUtf8());
    // The base is sent exactly as configured, not taken from the joined address.
    request.setRawHeader("Origin", m_baseURL.toEncoded());
    request.setRawHeader("X-Clip-Device", m_deviceID.toUtf8());
    if (body)
        request.setRawHeader("Content-Type", "application/json");
    if (authorized) {
        // The store is read here, on the calling thread; the request is never built without a
        // token.
        const std::optional<QString> token = m_tokens.read();
        if (!token)
            throw SyncError::noToken();
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    }
    // A GET never carries a body, even when given one; its "Content-Type" header stays set,
    // though.
    return OutgoingRequest{.request = request,
                           .method = method,
                           .body = method == "GET" ? std::nullopt : body,
                           .deadline = m_limits.jsonDeadline,
                           .answerCap = m_limits.jsonCap};
}

OutgoingRequest APIClient::bearerRequest(const QString &path, const QByteArray &method,
                                         const std::optional<QByteArray> &body,
                                         const QString &token) const
{
    // Built unauthorized so that the store is never read, then the given token is set: "abc" gives
    // "Bearer abc".
    OutgoingRequest built = makeRequest(path, method, body, false);
    built.request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return built;
}

QFuture<void> APIClient::exchangeSession(const OutgoingRequest &request, qsizetype prefix,
                                         Replaces replaces) const
{
    // The lambda copies the token store, so the answer handler holds its own store rather than a
    // reference into this client.
    const TokenStore tokens = m_tokens;
    return NetworkCall::start<void>(
        request, [tokens, prefix, replaces](const NetworkCall::Answer &answer) {
            const std::optional<QByteArray> token = answer.header("set-auth-token");
            // A 2xx answer without the header fails like an error status; `prefix` bounds how much
            // of the body goes into the error.
            if (!answer.succeeded() || !token)
                throw SyncError::http(answer.status, SyncError::bodyPrefix(answer.body, prefix));
            // With Replaces::None a token already stored is kept and the answer's token dropped.
            if (replaces == Replaces::Any || !tokens.read())
                tokens.write(QString::fromUtf8(*token));
        });
}

/*
 * Signs the client in and out: an anonymous session, email one-time codes, Apple identity tokens
 * and a browser hand-off. The calls that yield a session hand their request to exchangeSession,
 * and the others decode the answer themselves. signOut only clears the stored tokens. The browser
 * hand-off takes two calls in order: startBrowserSignIn sends a challenge and gets back the web
 * address to open, and finishBrowserSignIn later sends the one-time code with its verifier.
 */
#include "api/APIClient.h"
#include "api/NetworkCall.h"

#include <QJsonObject>

namespace {

// The anonymous sign-in has no fields, but it still posts a JSON object as its body.
const QByteArray emptySignInBody = QByteArrayLiteral("{}");

// Builds the social sign-in body, e.g.
// {"provider":"apple","idToken":{"token":…,"nonce":…,"user":{"name":{"firstName":…}}},"authorizationCode":…}.
// The user and name objects appear only when a given or family name is present, and each name key
// only when its own value is.
QJsonObject appleBody(const QString &identityToken, const QString &rawNonce,
                      const std::optional<QString> &authorizationCode,
                      const std::optional<QString> &givenName,
                      const std::optional<QString> &familyName)
{
    QJsonObject idToken{{QStringLiteral("token"), identityToken},
                        {QStringLiteral("nonce"), rawNonce}};
    if (givenName || familyName) {
        QJsonObject name;
        if (givenName)
            name.insert(QStringLiteral("firstName"), *givenName);
        if (familyName)
            name.insert(QStringLiteral("lastName"), *familyName);
        idToken.insert(QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), name}});
    }
    QJsonObject body{{QStringLiteral("provider"), QStringLiteral("apple")},
                     {QStringLiteral("idToken"), idToken}};
    if (authorizationCode)
        body.insert(QStringLiteral("authorizationCode"), *authorizationCode);
    return body;
}

// The hand-off page is opened in the browser, so only a web address will do.
QUrl handOffAddress(const QJsonValue &value)
{
    // An empty path makes any decoding error name the answer as a whole.
    const JsonFields read(value, QString());
    // StrictMode makes addresses with characters that tolerant parsing would repair fail the
    // isValid check below.
    const QUrl url(read.text("url"), QUrl::StrictMode);
    const QString scheme = url.scheme();
    // Only absolute http or https addresses with a host pass. A relative address or one with
    // another scheme throws BadValue at path url.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw DecodingError(DecodingError::Case::BadValue, QStringLiteral("url"),
                            QStringLiteral("not a web address"));
    return url;
}

} // namespace

QFuture<void> APIClient::ensureSession() const
{
    return NetworkCall::guarded([&] {
        // When the token store already yields a value, no request is sent and the future is ready
        // at once.
        if (m_tokens.read())
            return QtFuture::makeReadyFuture();
        // Unlike the other session exchanges in this file, this one passes the short body prefix
        // and Replaces::None.
        return exchangeSession(makeRequest(QStringLiteral("api/auth/sign-in/anonymous"), "POST",
                                           emptySignInBody, false),
                               SyncError::shortPrefix, Replaces::None);
    });
}

QFuture<void> APIClient::sendCode(const QString &email) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        const QJsonObject body{{QStringLiteral("email"), email},
                               {QStringLiteral("type"), QStringLiteral("sign-in")}};
        return NetworkCall::decoded(
            client.bearerRequest(QStringLiteral("api/auth/email-otp/send-verification-otp"), "POST",
                                 NetworkCall::compact(body), token),
            [](const QJsonValue &) {});
    });
}

QFuture<void> APIClient::verifyCode(const QString &email, const QString &code) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("otp"), code}};
        // The request is not decoded here. It goes to exchangeSession, with errors keeping
        // SyncError::longPrefix of the body.
        return client.exchangeSession(
            client.bearerRequest(QStringLiteral("api/auth/sign-in/email-otp"), "POST",
                                 NetworkCall::compact(body), token),
            SyncError::longPrefix);
    });
}

QFuture<void> APIClient::signInWithApple(const QString &identityToken, const QString &rawNonce,
                                         const std::optional<QString> &authorizationCode,
                                         const std::optional<QString> &givenName,
                                         const std::optional<QString> &familyName) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        const QJsonObject body =
            appleBody(identityToken, rawNonce, authorizationCode, givenName, familyName);
        return client.exchangeSession(
            client.bearerRequest(QStringLiteral("api/auth/sign-in/social"), "POST",
                                 NetworkCall::compact(body), token),
            SyncError::longPrefix);
    });
}

QFuture<SignInProviders> APIClient::signInProviders() const
{
    return NetworkCall::guarded([&] {
        return NetworkCall::decoded(
            makeRequest(QStringLiteral("api/sign-in/providers"), "GET", std::nullopt, false),
            [](const QJsonValue &value) { return SignInProviders::fromJson(value); });
    });
}

QFuture<QUrl> APIClient::startBrowserSignIn(BrowserSignIn::Provider provider,
                                            const QString &challenge) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        // Only the SHA-256 challenge of the caller's verifier goes out here; the verifier itself
        // is sent only by finishBrowserSignIn.
        const QJsonObject body{{QStringLiteral("provider"), BrowserSignIn::rawText(provider)},
                               {QStringLiteral("challenge"), challenge}};
        return NetworkCall::decoded(client.bearerRequest(QStringLiteral("api/auth-handoff/start"),
                                                         "POST", NetworkCall::compact(body), token),
                                    handOffAddress);
    });
}

QFuture<void> APIClient::finishBrowserSignIn(const QString &code, const QString &verifier) const
{
    return NetworkCall::guarded([&] {
        const QJsonObject body{{QStringLiteral("code"), code},
                               {QStringLiteral("verifier"), verifier}};
        // This request is built with makeRequest rather than inside authorized, so no token is
        // fetched for it here; the code and verifier are the whole body.
        return exchangeSession(makeRequest(QStringLiteral("api/auth-handoff/finish"), "POST",
                                           NetworkCall::compact(body), false),
                               SyncError::longPrefix);
    });
}

void APIClient::signOut() const
{
    // Only the local tokens are cleared; the server is not told.
    m_tokens.clear();
}

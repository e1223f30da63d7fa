/*
 * Does the local half of the browser sign-in: naming providers, making a PKCE verifier and its
 * challenge, and reading the callback address the browser returns. A verifier from makeVerifier is
 * passed through challenge before the start call. outcome then pulls out the code, which is sent
 * back together with that same verifier.
 */
#include "api/BrowserSignIn.h"

#include "api/JsonFields.h"
#include "base/SecureRandom.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

namespace BrowserSignIn {

namespace {

// Without padding, 32 bytes encode to 43 base64url characters (32 × 4 / 3, rounded up).
constexpr qsizetype verifierBytes = 32;

const QString failedReason = QStringLiteral("failed");

// The host between "//" and the next "/", "?" or "#", without user and port, as written.
QString writtenHost(const QString &callback)
{
    const qsizetype start = callback.indexOf(QLatin1String("://"));
    if (start < 0)
        return QString();
    QString authority = callback.mid(start + 3);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        authority.truncate(end);
    // With no @, lastIndexOf gives -1, and mid(0) keeps the whole authority.
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    const qsizetype port = authority.lastIndexOf(QLatin1Char(':'));
    return port >= 0 ? authority.left(port) : authority;
}

std::optional<QString> firstNonEmpty(const QList<std::pair<QString, QString>> &items,
                                     const QString &name)
{
    for (const auto &[key, value] : items) {
        if (key == name)
            return value.isEmpty() ? std::nullopt : std::optional(value);
    }
    return std::nullopt;
}

} // namespace

QString rawText(Provider provider)
{
    // Any provider other than Google maps to apple.
    return provider == Provider::Google ? QStringLiteral("google") : QStringLiteral("apple");
}

std::optional<Provider> providerFromRawText(const QString &text)
{
    if (text == QLatin1String("google"))
        return Provider::Google;
    if (text == QLatin1String("apple"))
        return Provider::Apple;
    return std::nullopt;
}

QString base64URL(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString makeVerifier(const RandomSource &random)
{
    const QByteArray bytes = random(verifierBytes);
    // A short buffer throws instead of giving a shorter verifier.
    if (bytes.size() != verifierBytes)
        throw std::length_error("random source gave too few bytes");
    return base64URL(bytes);
}

QString makeVerifier()
{
    return makeVerifier(SecureRandom::bytes);
}

QString challenge(const QString &verifier)
{
    // The SHA-256 digest is 32 bytes, so the challenge is also 43 characters.
    return base64URL(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

Outcome outcome(const QString &callback)
{
    const QUrl url(callback, QUrl::StrictMode);
    // The parsed form lowers the letter case of scheme and host; the written form must match.
    if (!url.isValid() || !callback.startsWith(callbackScheme + QLatin1Char(':')) ||
        writtenHost(callback) != QLatin1String("auth") || !url.hasQuery())
        return Outcome::failed(failedReason);

    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // A code wins over an error when both are present; an empty code falls through to the error
    // check.
    if (const auto code = firstNonEmpty(items, QStringLiteral("code")))
        return Outcome::code(*code);
    if (const auto error = firstNonEmpty(items, QStringLiteral("error")))
        return Outcome::failed(*error);
    return Outcome::failed(failedReason);
}

} // namespace BrowserSignIn

SignInProviders SignInProviders::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {.google = read.flag("google"), .apple = read.flag("apple")};
}

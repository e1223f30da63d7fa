#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

// What the browser sign-in hand-off needs besides its server calls. The hand-off is
// guarded by a proof key (PKCE, method S256): a random verifier stays here until the last
// step, and only its SHA-256 challenge goes out with the start.
namespace BrowserSignIn {

enum class Provider { Google, Apple };

QString rawText(Provider provider);
std::optional<Provider> providerFromRawText(const QString &text);

// What a callback address says: a one-time code, or why the sign-in failed.
struct Outcome
{
    enum class Case { Code, Failed };

    Case kind;
    QString text;

    static Outcome code(const QString &code) { return {Case::Code, code}; }
    static Outcome failed(const QString &reason) { return {Case::Failed, reason}; }

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// The application's own URL scheme, to which the server sends the browser back.
inline const QString callbackScheme = QStringLiteral("quillmoor");

// Fills a buffer with this many random bytes, or throws.
using RandomSource = std::function<QByteArray(qsizetype)>;

// 43 base64url characters made from 32 bytes of the kernel's random source. When the
// kernel gives none, this throws (std::system_error) rather than make a guessable verifier.
QString makeVerifier(const RandomSource &random);
QString makeVerifier();

// The base64url SHA-256 of the verifier's UTF-8 bytes.
QString challenge(const QString &verifier);

// Reads the address the browser came back with: quillmoor://auth?code=... gives the code,
// quillmoor://auth?error=... the reason; anything else fails with "failed". Scheme and host
// must match exactly, letter case included, so this takes the address as written.
Outcome outcome(const QString &callback);

// Standard Base64 with "+" as "-", "/" as "_", and no "=".
QString base64URL(const QByteArray &bytes);

} // namespace BrowserSignIn

// Which browser providers the server offers; only received.
struct SignInProviders
{
    bool google = false;
    bool apple = false;

    // Neither: what the sign-in screens show until the server has answered.
    static SignInProviders none() { return {}; }

    static SignInProviders fromJson(const QJsonValue &value, const QString &path = QString());
    friend bool operator==(const SignInProviders &, const SignInProviders &) = default;
};

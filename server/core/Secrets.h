#pragma once

#include <QByteArray>
#include <QString>

// Tokens, codes and their digests. Secrets are kept only as digests, and digests are
// compared in constant time.
namespace Secrets {

// 32 random bytes as base64url without padding (43 printable characters).
QString newToken();

// A code of six decimal digits, uniformly drawn.
QString sixDigitCode();

// Base64url text of bytes, without padding.
QString base64Url(const QByteArray &bytes);

// Lower-case hexadecimal SHA-256 of the bytes.
QString sha256Hex(const QByteArray &bytes);

// Compares without leaking where the texts first differ.
bool equalConstantTime(const QByteArray &left, const QByteArray &right);

} // namespace Secrets

/*
 * Makes random tokens and six-digit codes from SecureRandom, and encodes, hashes and compares byte
 * strings.
 */
#include "server/core/Secrets.h"

#include "base/SecureRandom.h"

#include <QCryptographicHash>

namespace Secrets {

QString newToken()
{
    return base64Url(SecureRandom::bytes(32));
}

QString sixDigitCode()
{
    // Rejection sampling keeps every code equally likely.
    constexpr quint32 range = 1000000;
    // The limit is 4,294,000,000, the largest multiple of 1,000,000 below 2^32. Values at or above
    // it are drawn again, because they would favour the low codes.
    constexpr quint32 limit = quint32(0xFFFFFFFFu - (0xFFFFFFFFu % range));
    for (;;) {
        const QByteArray raw = SecureRandom::bytes(4);
        quint32 value = 0;
        // The four bytes are read big-endian into one 32-bit value.
        for (const char byte : raw)
            value = (value << 8) | quint8(byte);
        if (value < limit)
            return QStringLiteral("%1").arg(value % range, 6, 10, QLatin1Char('0'));
    }
}

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool equalConstantTime(const QByteArray &left, const QByteArray &right)
{
    // Only a difference in length ends the comparison early.
    if (left.size() != right.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype at = 0; at < left.size(); ++at)
        difference |= static_cast<unsigned char>(left[at] ^ right[at]);
    return difference == 0;
}

} // namespace Secrets

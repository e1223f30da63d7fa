#include "clips/ContentHash.h"

#include "clips/TextTrim.h"

#include <QCryptographicHash>

namespace ContentHash {

QString ofText(const QString &text)
{
    return ofData(trimWhitespaceAndNewlines(text).toUtf8());
}

QString ofData(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

} // namespace ContentHash

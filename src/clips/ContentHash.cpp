#include "clips/ContentHash.h"

#include "base/TextTrim.h"

#include <QCryptographicHash>

#include <algorithm>

namespace ContentHash {

QString ofText(const QString &text)
{
    return ofData(trimWhitespaceAndNewlines(text).toUtf8());
}

bool isWellFormed(const QString &text)
{
    return text.size() == 64 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

QString ofData(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

} // namespace ContentHash

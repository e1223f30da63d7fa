#include "clips/ContentHash.h"

#include "base/TextTrim.h"

#include <QCryptographicHash>

#include <algorithm>

namespace ContentHash {

QString ofText(const QString &text)
{
    // In pieces, so that a long text is never held a second time as a whole.
    constexpr qsizetype piece = 1 << 16;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringView rest = trimmedView(text);
    while (!rest.isEmpty()) {
        qsizetype length = std::min(piece, rest.size());
        // A surrogate pair stays whole, as the text's own encoding keeps it.
        if (length < rest.size() && rest[length - 1].isHighSurrogate())
            --length;
        hash.addData(rest.first(length).toUtf8());
        rest = rest.sliced(length);
    }
    return QString::fromLatin1(hash.result().toHex());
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

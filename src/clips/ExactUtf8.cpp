#include "clips/ExactUtf8.h"

#include <QStringDecoder>

namespace ExactUtf8 {

namespace {

constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");

} // namespace

QString decode(QByteArrayView bytes)
{
    // Stateless: a sequence cut short at the end gives a replacement character, as
    // QString::fromUtf8 does, instead of being held back for more bytes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QJsonDocument parseJson(const QByteArray &json, QJsonParseError *error)
{
    // A mark that opens the document is left for the reader to skip. Any other stands inside
    // a string, where its escape is the same character, and one the reader keeps.
    const qsizetype start = json.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    if (json.indexOf(byteOrderMark, start) < 0)
        return QJsonDocument::fromJson(json, error);
    return QJsonDocument::fromJson(
        json.left(start) + json.mid(start).replace(byteOrderMark, "\\ufeff"), error);
}

} // namespace ExactUtf8

/*
 * Recognises a link whose last path segment names a document file, and pulls out its name,
 * lower-cased extension and host for the link card.
 */
#include "ui/cards/LinkDocument.h"

#include "present/ClipDisplay.h"

#include <QStringDecoder>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The component decoded, or as it stands when its escapes do not make UTF-8.
QString decoded(const QString &component)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(component.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Decoding is strict: escapes that do not form valid UTF-8, such as a lone %FF, leave the
    // component still encoded.
    return utf8.hasError() ? component : text;
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Because dot must be above 0, a leading dot gives no extension: ".pdf" and "README" both
    // yield an empty string, which matches no entry.
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

} // namespace

const QStringList &LinkDocument::extensions()
{
    static const QStringList all{u"pdf"_s,   u"doc"_s,     u"docx"_s, u"xls"_s,
                                 u"xlsx"_s,  u"ppt"_s,     u"pptx"_s, u"key"_s,
                                 u"pages"_s, u"numbers"_s, u"zip"_s,  u"csv"_s};
    return all;
}

std::optional<LinkDocument> LinkDocument::of(const QString &text)
{
    const QUrl url(ClipDisplay::firstLine(text));
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    // The segment is cut from the still-encoded path, so an escaped slash stays inside the name;
    // an empty last segment gives no extension and so no match.
    const QString component = encodedPath.mid(encodedPath.lastIndexOf(u'/') + 1);
    const QString name = decoded(component);
    const QString ext = extensionOf(name);
    if (!extensions().contains(ext))
        return std::nullopt;
    return LinkDocument{name, ext, url.host().remove(u"www."_s)};
}

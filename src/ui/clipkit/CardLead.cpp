/*
 * Chooses the lead mark a card shows for a clip by checking cases in a fixed order, where the
 * first match wins. The order is a lock for sensitive clips, then a colour swatch, a picture, a
 * code or command mark, a file path, a document extension, a shelf symbol and, last, the kind's
 * own symbol.
 */
#include "ui/clipkit/CardLead.h"

#include "present/ClipDisplay.h"
#include "present/Vocabulary.h"
#include "ui/kit/SymbolName.h"

#include <QFileInfo>

namespace {

CardLead symbolLead(const QString &symbol)
{
    return CardLead{.kind = CardLead::Kind::Symbol, .symbol = symbol};
}

std::optional<QUrl> pictureUrl(const Clip &clip)
{
    if (!clip.imageURL)
        return std::nullopt;
    const QUrl url(*clip.imageURL);
    // Only valid URLs that are local files or whose scheme starts with "http" count as pictures;
    // anything else falls through.
    if (!url.isValid() || !(url.isLocalFile() || url.scheme().startsWith(QLatin1String("http"))))
        return std::nullopt;
    return url;
}

QString firstNonEmptyLine(const QString &text)
{
    for (const QString &line : text.split(u'\n')) {
        if (!line.isEmpty())
            return line;
    }
    return {};
}

} // namespace

CardLead CardLead::of(const Clip &clip)
{
    // Checked first, so nothing from a secret's text or picture decides its lead.
    if (clip.sensitive)
        return symbolLead(SymbolName("lock.fill"));
    if (clip.kind == ClipKind::Color) {
        // Text that does not parse as a colour falls through to the later cases.
        if (const std::optional<ClipColor> colour = ClipColor::parse(clip.text))
            return CardLead{.kind = Kind::Swatch, .swatch = *colour};
    }
    if (const std::optional<QUrl> picture = pictureUrl(clip))
        return CardLead{.kind = Kind::Picture, .picture = *picture};
    if (clip.kind == ClipKind::Json || clip.kind == ClipKind::Code)
        return CardLead{.kind = Kind::Mark, .mark = QStringLiteral("{ }")};
    if (clip.kind == ClipKind::Command)
        return CardLead{.kind = Kind::Mark, .mark = QStringLiteral("$")};
    // The path is the first non-empty line of the clip's text.
    if (clip.kind == ClipKind::File)
        return CardLead{.kind = Kind::File, .path = firstNonEmptyLine(clip.text)};
    // Applies to every kind not matched above, judged by the first line alone.
    if (const std::optional<QString> ext = documentExtension(ClipDisplay::firstLine(clip.text)))
        return CardLead{.kind = Kind::Document, .ext = *ext};
    // Markdown or text on a shelf shows the shelf's symbol rather than the kind's.
    if ((clip.kind == ClipKind::Markdown || clip.kind == ClipKind::Text) && clip.shelf())
        return symbolLead(::symbol(*clip.shelf()));
    return symbolLead(::symbol(clip.kind));
}

std::optional<QString> CardLead::documentExtension(const QString &firstLine)
{
    const QUrl url(firstLine);
    // A host is required, so a bare file name such as "notes.pdf" gives nothing.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // The suffix after the last dot, lowercased: a path ending "report.tar.ZIP" gives "zip".
    const QString ext = QFileInfo(url.path()).suffix().toLower();
    if (!documentExtensions().contains(ext))
        return std::nullopt;
    return ext;
}

const QStringList &CardLead::documentExtensions()
{
    static const QStringList extensions{"pdf",  "doc", "docx",  "xls",     "xlsx", "ppt",
                                        "pptx", "key", "pages", "numbers", "zip",  "csv"};
    return extensions;
}

/*
 * Turns a Markdown clip's text into preview rows and sets them into a MarkdownDocument. build()
 * hands the rows from MarkdownPreview::rows, cut to the line limit, to setRows. paged() does the
 * same for each page part of a PagedDocument, with no line limit. setRows maps each row kind to
 * one append call, with the theme's fonts and colours.
 */
#include "ui/cards/MarkdownBody.h"

#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"
#include "ui/kit/Theme.h"

namespace {

// Space above each row except a document's first, and below each quote.
constexpr qreal rowSpacing = 6;
// A bullet ends 8 pt before its text, which starts 16 pt in.
constexpr qreal bulletColumn = 8;
// Bullet rows use the default right alignment: the bullet ends at 8 pt and its text starts at 8 +
// 8 = 16 pt.
constexpr qreal bulletGap = 8;
// Between a quote's bar and its text.
constexpr qreal previewQuoteGap = 10;

// Level 1 takes Title2 and level 2 takes Title3; any other level, 0 or 4 alike, takes Headline.
// All are DemiBold.
QFont headingFont(int level)
{
    const Theme::TextStyle style = level == 1   ? Theme::TextStyle::Title2
                                   : level == 2 ? Theme::TextStyle::Title3
                                                : Theme::TextStyle::Headline;
    QFont font = Theme::asTyped(Theme::font(style));
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont bodyFont()
{
    return Theme::asTyped(Theme::font(Theme::TextStyle::Body));
}

} // namespace

MarkdownBody::MarkdownBody(const QString &text, std::optional<int> lineLimit, bool showsTitle,
                           QWidget *parent)
    : DocumentWidget(parent)
    , m_text(text)
    , m_lineLimit(lineLimit)
    , m_showsTitle(showsTitle)
{
    rebuild();
}

void MarkdownBody::build(MarkdownDocument &document) const
{
    setRows(document, MarkdownPreview::rows(m_text, m_lineLimit, m_showsTitle), false);
}

PagedDocument *MarkdownBody::paged(const QString &text, bool showsTitle, QWidget *parent)
{
    // Each page gets its own DocumentObjects and MarkdownDocument. A part that is not the first
    // continues, so its first row keeps rowSpacing above.
    const auto fill = [showsTitle](QTextDocument &page, const PagedDocument::Part &part,
                                   Appearance appearance) {
        auto *objects = new DocumentObjects(page, nullptr, appearance);
        MarkdownDocument document(page, objects, appearance);
        setRows(document, MarkdownPreview::rows(part.text, std::nullopt, showsTitle, part.first),
                !part.first);
    };
    return new PagedDocument(text, fill, parent);
}

void MarkdownBody::setRows(MarkdownDocument &document, const QList<MarkdownPreview::Row> &rows,
                           bool continues)
{
    using Kind = MarkdownPreview::Row::Kind;
    const QTextCharFormat body = document.textFormat(bodyFont(), Theme::ink);
    // With continues false, the rows get 0, 6, 6… pt above; with it true, every row gets 6.
    bool first = !continues;
    for (const MarkdownPreview::Row &row : rows) {
        const qreal above = first ? 0 : rowSpacing;
        first = false;
        const InlineText text = MarkdownDocument::inlineOf(row.text);
        switch (row.kind) {
        // A gap row is a fixed 4 pt and takes no `above`, but it still clears `first`, so the row
        // after it gets 6 pt above.
        case Kind::Gap:
            document.appendGap(4);
            break;
        case Kind::Heading:
            document.appendText(text, document.textFormat(headingFont(row.level), Theme::ink),
                                MarkdownDocument::blockFormat(0, 0, above));
            break;
        case Kind::Title: {
            QFont font = Theme::asTyped(Theme::font(Theme::TextStyle::Title3));
            font.setWeight(QFont::DemiBold);
            document.appendText(text, document.textFormat(font, Theme::ink),
                                MarkdownDocument::blockFormat(0, 0, above));
            // The rule is 1.5 pt thick, 8 pt below the title and 4 pt above the next row.
            document.appendRule(document.color(Theme::ruleRed), 1.5, 8, 4);
            break;
        }
        case Kind::Bullet:
            document.appendMarked(
                QStringLiteral("•"), document.textFormat(bodyFont(), Theme::ruleRed), text, body,
                MarkdownDocument::blockFormat(0, 0, above), bulletColumn, bulletGap);
            break;
        case Kind::Quote: {
            QTextCharFormat quote = document.textFormat(bodyFont(), Theme::secondary);
            quote.setFontItalic(true);
            document.appendQuote(text, quote, {above, rowSpacing}, previewQuoteGap);
            break;
        }
        case Kind::Plain:
            document.appendText(text, body, MarkdownDocument::blockFormat(0, 0, above));
            break;
        }
    }
}

#include "moc_MarkdownBody.cpp"

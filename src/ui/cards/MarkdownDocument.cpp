#include "ui/cards/MarkdownDocument.h"

#include "ui/cards/DocumentObjects.h"
#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace {

constexpr qreal listSpacing = 6;
constexpr qreal markerGap = 8;
// Between a quote's bar and its text.
constexpr qreal articleQuoteGap = 12;

} // namespace

MarkdownDocument::MarkdownDocument(QTextDocument &document, DocumentObjects *objects,
                                   Appearance appearance)
    : m_document(document)
    , m_objects(objects)
    , m_appearance(appearance)
{}

QTextCharFormat MarkdownDocument::textFormat(const QFont &font, const DynamicColor &color) const
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(this->color(color));
    return format;
}

QTextBlockFormat MarkdownDocument::blockFormat(qreal below, qreal lineSpacing, qreal above)
{
    QTextBlockFormat format;
    format.setBottomMargin(below);
    format.setTopMargin(above);
    if (lineSpacing > 0)
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}

InlineText MarkdownDocument::inlineOf(QStringView text)
{
    return MarkdownInline::parse(text);
}

QTextCursor MarkdownDocument::startBlock(const QTextBlockFormat &format)
{
    QTextCursor cursor = m_document.rootFrame()->lastCursorPosition();
    if (m_reuseLast) {
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat({});
        m_reuseLast = false;
    } else {
        cursor.insertBlock(format, {});
    }
    m_codeFrame = nullptr;
    return cursor;
}

void MarkdownDocument::insertInline(QTextCursor &cursor, const InlineText &text,
                                    const QTextCharFormat &format)
{
    for (const InlineRun &run : text.runs) {
        QTextCharFormat runFormat = format;
        if (run.strong)
            runFormat.setFontWeight(QFont::DemiBold);
        if (run.emphasis)
            runFormat.setFontItalic(true);
        if (run.strikethrough)
            runFormat.setFontStrikeOut(true);
        if (run.code) {
            runFormat.setFontFamilies(
                Theme::font(13, QFont::Normal, Theme::Design::Monospaced).families());
            runFormat.setBackground(color(Theme::drawer));
        }
        if (!run.link.isEmpty()) {
            runFormat.setAnchor(true);
            runFormat.setAnchorHref(run.link.toString(QUrl::FullyEncoded));
            runFormat.setForeground(color(Theme::accent));
            runFormat.setToolTip(run.link.toDisplayString());
        }
        cursor.insertText(text.text.sliced(run.start, run.length), runFormat);
    }
}

qreal MarkdownDocument::gapBefore(const MarkdownSegment &piece, qreal extra) const
{
    if (piece.joined)
        return 0;
    // The first block, and one after a frame or table (which keeps the gap below itself),
    // takes no space above.
    return m_reuseLast ? 0 : blockSpacing + extra;
}

void MarkdownDocument::append(const MarkdownSegment &piece)
{
    const MarkdownBlock &block = piece.block;
    const QTextCharFormat body =
        textFormat(Theme::font(bodySize, QFont::Normal, Theme::Design::Serif), Theme::ink);
    switch (block.type) {
    case MarkdownBlock::Type::Heading:
        return appendHeading(piece);
    case MarkdownBlock::Type::Paragraph:
        return appendText(piece.inlines.value(0), body, blockFormat(0, 7, gapBefore(piece)));
    case MarkdownBlock::Type::List:
        return appendList(piece);
    case MarkdownBlock::Type::Quote: {
        QTextCharFormat quote =
            textFormat(Theme::font(bodySize, QFont::Normal, Theme::Design::Serif), Theme::ink2);
        quote.setFontItalic(true);
        return appendQuote(piece.inlines.value(0), quote, {gapBefore(piece), blockSpacing},
                           articleQuoteGap);
    }
    case MarkdownBlock::Type::Code:
        return appendCode(piece);
    case MarkdownBlock::Type::Image:
        return appendPicture(block.url);
    case MarkdownBlock::Type::Rule:
        return appendRule(color(Theme::ink3.withOpacity(0.5)), 1, gapBefore(piece, 6), 6);
    }
}

void MarkdownDocument::appendHeading(const MarkdownSegment &piece)
{
    const Theme::TextStyle style =
        piece.block.level <= 2 ? Theme::TextStyle::Title2 : Theme::TextStyle::Title3;
    QFont font = Theme::font(style, Theme::Design::Serif);
    font.setWeight(QFont::DemiBold);
    appendText(piece.inlines.value(0), textFormat(font, Theme::ink),
               blockFormat(0, 0, gapBefore(piece, 10)));
}

void MarkdownDocument::appendText(const InlineText &text, const QTextCharFormat &format,
                                  const QTextBlockFormat &block)
{
    QTextCursor cursor = startBlock(block);
    cursor.setBlockCharFormat(format);
    insertInline(cursor, text, format);
}

void MarkdownDocument::appendMarked(const QString &marker, const QTextCharFormat &markerFormat,
                                    const InlineText &text, const QTextCharFormat &format,
                                    const QTextBlockFormat &block, qreal column, qreal gap,
                                    MarkerAlignment alignment)
{
    // A right-aligned marker ends at the column's right edge, so "9" stands under the "0" of
    // "10"; a left-aligned one starts the row. The text wraps under itself.
    const qreal indent = column + gap;
    QTextBlockFormat hanging = block;
    hanging.setLeftMargin(indent);
    hanging.setTextIndent(-indent);
    const bool right = alignment == MarkerAlignment::Right;
    QList<QTextOption::Tab> tabs{QTextOption::Tab(indent, QTextOption::LeftTab)};
    if (right)
        tabs.prepend(QTextOption::Tab(column, QTextOption::RightTab));
    hanging.setTabPositions(tabs);
    QTextCursor cursor = startBlock(hanging);
    cursor.setBlockCharFormat(format);
    if (right)
        cursor.insertText(QStringLiteral("\t"), format);
    cursor.insertText(marker, markerFormat);
    cursor.insertText(QStringLiteral("\t"), format);
    insertInline(cursor, text, format);
}

qreal MarkdownDocument::numberColumn(const QFont &font, qsizetype last)
{
    const QFontMetricsF metrics(font);
    qreal digit = 0;
    for (char16_t each = u'0'; each <= u'9'; ++each)
        digit = std::max(digit, metrics.horizontalAdvance(QChar(each)));
    return digit * QString::number(std::max<qsizetype>(last, 1)).size();
}

void MarkdownDocument::appendList(const MarkdownSegment &piece)
{
    const QFont serif = Theme::font(bodySize, QFont::Normal, Theme::Design::Serif);
    const QTextCharFormat body = textFormat(serif, Theme::ink);
    const QTextCharFormat marker = textFormat(serif, Theme::ruleRed);
    const qsizetype length = std::max<qsizetype>(piece.listLength, piece.inlines.size());
    const qreal column = piece.block.ordered ? numberColumn(serif, length)
                                             : QFontMetricsF(serif).horizontalAdvance(u'•');
    for (qsizetype i = 0; i < piece.inlines.size(); ++i) {
        const qreal above = i == 0 ? gapBefore(piece) : listSpacing;
        const QString number =
            piece.block.ordered ? QString::number(piece.firstNumber + i) : QStringLiteral("•");
        appendMarked(number, marker, piece.inlines[i], body, blockFormat(0, 6, above), column,
                     markerGap);
    }
}

void MarkdownDocument::appendQuote(const InlineText &text, const QTextCharFormat &format,
                                   Margins margins, qreal gap)
{
    QTextCursor cursor = m_document.rootFrame()->lastCursorPosition();
    QTextTableFormat table;
    table.setBorder(0);
    table.setCellSpacing(0);
    table.setCellPadding(0);
    table.setTopMargin(margins.above);
    // The block after a table takes no top margin of its own, so the table keeps the gap.
    table.setBottomMargin(margins.below);
    table.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 2), QTextLength(QTextLength::VariableLength, 0)});
    table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    if (m_reuseLast)
        cursor.setBlockFormat({});
    QTextTable *quote = cursor.insertTable(1, 2, table);
    QTextTableCellFormat bar;
    bar.setBackground(color(Theme::ruleRed.withOpacity(0.7)));
    quote->cellAt(0, 0).setFormat(bar);
    QTextCursor inside = quote->cellAt(0, 1).firstCursorPosition();
    QTextBlockFormat indented = blockFormat(0, 6);
    indented.setLeftMargin(gap);
    inside.setBlockFormat(indented);
    inside.setBlockCharFormat(format);
    insertInline(inside, text, format);
    m_reuseLast = true;
    m_codeFrame = nullptr;
}

void MarkdownDocument::appendCode(const MarkdownSegment &piece)
{
    QTextCharFormat code = textFormat(Theme::font(Theme::designSize(Theme::TextStyle::Callout),
                                                  QFont::Normal, Theme::Design::Monospaced),
                                      Theme::ink);
    QString text = piece.block.text;
    text.replace(u'\n', QChar::LineSeparator);
    if (piece.joined && m_codeFrame) {
        QTextCursor cursor = m_codeFrame->lastCursorPosition();
        cursor.insertText(QString(QChar::LineSeparator) + text, code);
        return;
    }
    QTextFrameFormat frame;
    frame.setBackground(color(Theme::drawer));
    frame.setPadding(12);
    frame.setBorder(0);
    frame.setTopMargin(gapBefore(piece));
    frame.setBottomMargin(blockSpacing);
    QTextCursor cursor = m_document.rootFrame()->lastCursorPosition();
    if (m_reuseLast)
        cursor.setBlockFormat({});
    QTextFrame *inserted = cursor.insertFrame(frame);
    QTextCursor inside = inserted->firstCursorPosition();
    inside.setBlockCharFormat(code);
    inside.insertText(text, code);
    m_reuseLast = true;
    m_codeFrame = inserted;
}

void MarkdownDocument::appendPicture(const QUrl &url)
{
    QTextBlockFormat block = blockFormat(0, 0, gapBefore({}));
    block.setAlignment(Qt::AlignHCenter);
    QTextCursor cursor = startBlock(block);
    if (m_objects)
        cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                          m_objects->picture(url, cursor.position()));
}

void MarkdownDocument::appendRule(const QColor &color, qreal thickness, qreal above, qreal below)
{
    if (thickness <= 0)
        return;
    QTextBlockFormat block = blockFormat(below, 0, above);
    block.setLineHeight(thickness, QTextBlockFormat::FixedHeight);
    QTextCursor cursor = startBlock(block);
    QTextCharFormat small;
    small.setFontPointSize(1);
    cursor.setBlockCharFormat(small);
    QTextCharFormat rule = DocumentObjects::rule(color, thickness);
    rule.setFontPointSize(1);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), rule);
}

void MarkdownDocument::appendGap(qreal height)
{
    QTextBlockFormat block;
    block.setLineHeight(height, QTextBlockFormat::FixedHeight);
    QTextCursor cursor = startBlock(block);
    QTextCharFormat small;
    small.setFontPointSize(1);
    cursor.setBlockCharFormat(small);
}

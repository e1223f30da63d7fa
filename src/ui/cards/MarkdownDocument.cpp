#include "ui/cards/MarkdownDocument.h"

#include "ui/cards/DocumentObjects.h"
#include "ui/kit/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr qreal listSpacing = 6;
constexpr qreal markerGap = 8;
// Lists longer than this set the rows that fit one line several to a block, this many at most.
constexpr qsizetype sharedRowsAfter = 64;
constexpr qsizetype rowsPerBlock = 64;
// A row of at most this many characters fits one line at any width the reader is shown at.
constexpr qsizetype oneLineRow = 16;

// Text in one run without emphasis, code or link.
bool isPlain(const InlineText &text)
{
    return text.runs.isEmpty() ||
           (text.runs.size() == 1 && text.runs[0] == InlineRun{.length = text.text.size()});
}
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
    QTextBlockFormat placed = format;
    placed.setTopMargin(std::max(format.topMargin(), std::exchange(m_carriedBelow, 0)));
    QTextCursor cursor = m_document.rootFrame()->lastCursorPosition();
    if (m_reuseLast) {
        cursor.setBlockFormat(placed);
        cursor.setBlockCharFormat({});
        m_reuseLast = false;
    } else {
        cursor.insertBlock(placed, {});
    }
    m_gapTaken = false;
    m_pageHead = false;
    m_inCode = false;
    m_afterCode = false;
    m_spacingGiven = 0;
    m_quoteRows = 0;
    m_ruleRows = 0;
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
    // The first block, and one after a frame (which keeps the gap below itself), takes no
    // space above; rows that share a block hold some of it in their line spacing.
    return m_gapTaken ? 0 : std::max<qreal>(0, blockSpacing + extra - m_spacingGiven);
}

void MarkdownDocument::goOnAfter(const MarkdownSegment &previous)
{
    QTextDocument scratch;
    MarkdownDocument before(scratch, nullptr, m_appearance);
    before.append(previous);
    m_gapTaken = before.m_gapTaken;
    m_pageHead = true;
    m_afterCode = before.m_inCode;
    m_afterRule = previous.block.type == MarkdownBlock::Type::Rule;
    m_spacingGiven = before.m_spacingGiven;
    // The layout leaves out the space below a document's last block, which one document
    // would keep where it is more than the space above the next.
    m_carriedBelow = scratch.lastBlock().blockFormat().bottomMargin();
}

void MarkdownDocument::endPage(bool continued)
{
    if (continued && m_inCode)
        openCodeBelow();
}

void MarkdownDocument::openCodeBelow()
{
    QTextCursor code(m_codeBlock);
    QTextBlockFormat open = code.blockFormat();
    open.setBottomMargin(0);
    open.setProperty(codeOpenBelowProperty, true);
    code.setBlockFormat(open);
}

void MarkdownDocument::append(const MarkdownSegment &piece)
{
    const MarkdownBlock &block = piece.block;
    switch (block.type) {
    case MarkdownBlock::Type::Heading:
        return appendHeading(piece);
    case MarkdownBlock::Type::Paragraph:
        return appendText(
            piece.inlines.value(0),
            textFormat(Theme::font(bodySize, QFont::Normal, Theme::Design::Serif), Theme::ink),
            blockFormat(0, 7, gapBefore(piece)));
    case MarkdownBlock::Type::List:
        return appendList(piece);
    case MarkdownBlock::Type::Quote:
        if (isQuoteRow(piece))
            return appendQuoteRows({piece});
        return appendQuote(piece.inlines.value(0), quoteFormat(), {gapBefore(piece), 0},
                           articleQuoteGap);
    case MarkdownBlock::Type::Code:
        return appendCode(piece);
    case MarkdownBlock::Type::Image:
        return appendPicture(block.url);
    case MarkdownBlock::Type::Rule:
        return appendRuleRow(piece);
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
    QTextCharFormat tab = format;
    tab.setProperty(layoutOnlyProperty, true);
    QTextCharFormat markerRun = markerFormat;
    markerRun.setProperty(markerProperty, true);
    if (right)
        cursor.insertText(QStringLiteral("\t"), tab);
    cursor.insertText(marker, markerRun);
    cursor.insertText(QStringLiteral("\t"), tab);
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
    const auto markerOf = [&piece](qsizetype i) {
        return piece.block.ordered ? QString::number(piece.firstNumber + i) : QStringLiteral("•");
    };
    // The rows of a long list that surely fit one line share blocks, a row a line, so that the
    // document holds far fewer blocks; the line spacing holds the space between the rows.
    const auto shared = [&](qsizetype i) {
        return length > sharedRowsAfter && piece.inlines[i].text.size() <= oneLineRow;
    };
    for (qsizetype i = 0; i < piece.inlines.size();) {
        // A joined piece goes on with the list, one row after another.
        const qreal above = i > 0 || piece.joined ? std::max<qreal>(0, listSpacing - m_spacingGiven)
                                                  : gapBefore(piece);
        qsizetype end = i + 1;
        while (shared(i) && end < piece.inlines.size() && end - i < rowsPerBlock && shared(end))
            ++end;
        if (end - i == 1 && !shared(i)) {
            appendMarked(markerOf(i), marker, piece.inlines[i], body, blockFormat(0, 6, above),
                         column, markerGap);
            i = end;
            continue;
        }
        // The markers are drawn by the view (paintMarks), so that a block holds one run of
        // text: a marker and its tabs in each row would cost its layout several times over.
        QTextBlockFormat rows = blockFormat(0, 6 + listSpacing, above);
        rows.setLeftMargin(column + markerGap);
        rows.setProperty(markerColumnProperty, column);
        rows.setProperty(markerColorProperty, color(Theme::ruleRed));
        if (piece.block.ordered)
            rows.setProperty(markerNumberProperty, piece.firstNumber + int(i));
        QTextCursor cursor = startBlock(rows);
        cursor.setBlockCharFormat(body);
        // Rows of plain text go in together, one insertion for the run of them.
        QString plain;
        for (const qsizetype first = i; i < end; ++i) {
            if (i > first)
                plain += QChar::LineSeparator;
            const InlineText &row = piece.inlines[i];
            if (isPlain(row)) {
                plain += row.text;
                continue;
            }
            cursor.insertText(std::exchange(plain, {}), body);
            insertInline(cursor, row, body);
        }
        cursor.insertText(plain, body);
        m_spacingGiven = listSpacing;
    }
}

// One block whose left margin holds the bar: an article may hold many thousands of quotes, and
// a table for each would cost the layout far more than the text.
void MarkdownDocument::appendQuote(const InlineText &text, const QTextCharFormat &format,
                                   Margins margins, qreal gap)
{
    QTextBlockFormat quote = blockFormat(margins.below, 6, margins.above);
    quote.setLeftMargin(barWidth + gap);
    quote.setProperty(barColorProperty, color(Theme::ruleRed.withOpacity(0.7)));
    appendText(text, format, quote);
}

QTextCharFormat MarkdownDocument::quoteFormat() const
{
    QTextCharFormat quote =
        textFormat(Theme::font(bodySize, QFont::Normal, Theme::Design::Serif), Theme::ink2);
    quote.setFontItalic(true);
    return quote;
}

bool MarkdownDocument::isQuoteRow(const MarkdownSegment &piece)
{
    return piece.block.type == MarkdownBlock::Type::Quote && !piece.joined &&
           piece.block.text.size() <= oneLineRow;
}

// Short quotes one after another share a block, a quote a line: the line spacing holds the gap
// between them, and the view draws a bar beside each line.
void MarkdownDocument::appendQuoteRows(const QList<MarkdownSegment> &pieces)
{
    const QTextCharFormat format = quoteFormat();
    QTextCursor cursor = m_document.rootFrame()->lastCursorPosition();
    // Plain quotes wait here to go in together.
    QString plain;
    for (const MarkdownSegment &piece : pieces) {
        if (m_quoteRows > 0 && m_quoteRows < rowsPerBlock) {
            plain += QChar::LineSeparator;
        } else {
            cursor.insertText(std::exchange(plain, {}), format);
            QTextBlockFormat rows = blockFormat(0, 6 + blockSpacing, gapBefore(piece));
            rows.setLeftMargin(barWidth + articleQuoteGap);
            rows.setProperty(barColorProperty, color(Theme::ruleRed.withOpacity(0.7)));
            rows.setProperty(barPerLineProperty, true);
            cursor = startBlock(rows);
            cursor.setBlockCharFormat(format);
            m_spacingGiven = blockSpacing;
        }
        const InlineText text = piece.inlines.value(0);
        if (isPlain(text)) {
            plain += text.text;
        } else {
            cursor.insertText(std::exchange(plain, {}), format);
            insertInline(cursor, text, format);
        }
        ++m_quoteRows;
    }
    cursor.insertText(plain, format);
}

namespace {

QVariant barOf(const QTextBlock &block)
{
    return block.isValid() ? block.blockFormat().property(MarkdownDocument::barColorProperty)
                           : QVariant();
}

} // namespace

std::optional<QString> MarkdownDocument::markerOf(const QTextBlock &block, int row)
{
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(markerColumnProperty))
        return std::nullopt;
    const QVariant first = format.property(markerNumberProperty);
    return first.isValid() ? QString::number(first.toInt() + row) : QStringLiteral("•");
}

// Draws the markers of a block of list rows, one at the start of each row's first line: right
// aligned in the column for numbers, a bullet at its start.
void MarkdownDocument::paintMarkers(QPainter &painter, const QTextBlock &block, const QRectF &box)
{
    const QTextBlockFormat format = block.blockFormat();
    const qreal column = format.property(markerColumnProperty).toReal();
    const QVariant first = format.property(markerNumberProperty);
    const QFont font = block.charFormat().font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(format.property(markerColorProperty).value<QColor>());
    const QString text = block.text();
    const QTextLayout *layout = block.layout();
    int row = 0;
    for (int at = 0; at < layout->lineCount(); ++at) {
        const QTextLine line = layout->lineAt(at);
        const int start = line.textStart();
        if (start > 0 && text.at(start - 1) != QChar::LineSeparator)
            continue;
        const QString marker = *markerOf(block, row);
        ++row;
        const qreal x = first.isValid() ? column - metrics.horizontalAdvance(marker) : 0;
        painter.drawText(QPointF(box.left() + x, box.top() + line.y() + line.ascent()), marker);
    }
}

void MarkdownDocument::paintMarks(QPainter &painter, const QTextDocument &document,
                                  const QRectF &clip)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    QTextBlock block =
        document.findBlock(std::max(0, layout->hitTest(clip.topLeft(), Qt::FuzzyHit)));
    if (block.previous().isValid())
        block = block.previous();
    for (; block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() > clip.bottom())
            return;
        if (box.bottom() < clip.top())
            continue;
        if (block.blockFormat().hasProperty(markerColumnProperty))
            paintMarkers(painter, block, box);
        if (const QVariant rule = block.blockFormat().property(ruleColorProperty); rule.isValid()) {
            const QTextLayout *lines = block.layout();
            for (int at = 0; at < lines->lineCount(); ++at) {
                const QTextLine line = lines->lineAt(at);
                painter.fillRect(QRectF(box.left(),
                                        box.top() + line.y() + line.height() - ruleThickness,
                                        box.width(), ruleThickness),
                                 rule.value<QColor>());
            }
            continue;
        }
        const QVariant bar = barOf(block);
        if (!bar.isValid())
            continue;
        if (block.blockFormat().hasProperty(barPerLineProperty)) {
            const QTextLayout *lines = block.layout();
            for (int at = 0; at < lines->lineCount(); ++at)
                painter.fillRect(QRectF(box.left(), box.top() + lines->lineAt(at).y(), barWidth,
                                        lines->lineAt(at).height()),
                                 bar.value<QColor>());
            continue;
        }
        // A quote that goes on in the next block keeps one bar across the line spacing.
        const QTextBlock next = block.next();
        const qreal bottom = barOf(next).isValid() && next.blockFormat().topMargin() == 0
                                 ? layout->blockBoundingRect(next).top()
                                 : box.bottom();
        painter.fillRect(QRectF(box.left(), box.top(), barWidth, bottom - box.top()),
                         bar.value<QColor>());
    }
}

// A code block's ground reaches past its text by the padding, and across the column, except
// where the code goes on above or below it.
void MarkdownDocument::paintGrounds(QPainter &painter, const QTextDocument &document,
                                    const QRectF &clip)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const QRectF column =
        layout->frameBoundingRect(document.rootFrame())
            .adjusted(document.documentMargin(), 0, -document.documentMargin(), 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QTextBlock block =
        document.findBlock(std::max(0, layout->hitTest(clip.topLeft(), Qt::FuzzyHit)));
    if (block.previous().isValid())
        block = block.previous();
    for (; block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() - codePadding > clip.bottom())
            break;
        if (!format.hasProperty(codeGroundProperty))
            continue;
        const bool openAbove = format.boolProperty(codeOpenAboveProperty);
        const bool openBelow = format.boolProperty(codeOpenBelowProperty);
        const QRectF ground(
            column.left(), box.top() - (openAbove ? 0 : codePadding), column.width(),
            box.height() + (openAbove ? 0 : codePadding) + (openBelow ? 0 : codePadding));
        if (!ground.intersects(clip))
            continue;
        const QColor color = format.property(codeGroundProperty).value<QColor>();
        painter.setBrush(color);
        painter.drawRoundedRect(ground, codeGroundRadius, codeGroundRadius);
        if (openAbove)
            painter.fillRect(ground.adjusted(0, 0, 0, codeGroundRadius - ground.height()), color);
        if (openBelow)
            painter.fillRect(ground.adjusted(0, ground.height() - codeGroundRadius, 0, 0), color);
    }
    painter.restore();
}

// A code block is one block whose margins hold its ground's padding: a frame would cost a
// page of many small code blocks several times as much to set and lay out. An empty line of
// no height follows it, so that the document's size keeps the space below it, and takes the
// next piece.
void MarkdownDocument::appendCode(const MarkdownSegment &piece)
{
    // Made once: a page may hold many small code blocks.
    if (!m_codeFormat)
        m_codeFormat = textFormat(Theme::font(Theme::designSize(Theme::TextStyle::Callout),
                                              QFont::Normal, Theme::Design::Monospaced),
                                  Theme::ink);
    QString text = piece.block.text;
    text.replace(u'\n', QChar::LineSeparator);
    // A joined piece goes on with the code above it, in this document or the page before.
    const bool goesOn = piece.joined;
    if (goesOn && m_inCode)
        openCodeBelow();
    // Two code blocks in a row keep the space between blocks between their grounds; at a
    // page's head the page before holds the space below the last.
    qreal gap = gapBefore(piece);
    if (m_inCode || m_afterCode)
        gap = m_pageHead ? 0 : blockSpacing + codePadding;
    if (goesOn) {
        m_carriedBelow = 0;
    } else if (m_reuseLast && !m_inCode && !m_pageHead) {
        // The layout leaves out the space above a document's first block, where the ground's
        // padding stands: the empty line goes first here.
        m_document.rootFrame()->lastCursorPosition().setBlockFormat(emptyLine());
        m_reuseLast = false;
    }
    QTextBlockFormat block =
        blockFormat(codePadding + blockSpacing, 0, goesOn ? 0 : gap + codePadding);
    block.setLeftMargin(codePadding);
    block.setRightMargin(codePadding);
    block.setProperty(codeGroundProperty, color(Theme::drawer));
    block.setProperty(codeOpenAboveProperty, goesOn);
    QTextCursor cursor = startBlock(block);
    cursor.setBlockCharFormat(*m_codeFormat);
    cursor.insertText(text, *m_codeFormat);
    m_codeBlock = cursor.block();
    cursor.insertBlock(emptyLine(), {});
    m_reuseLast = true;
    m_gapTaken = true;
    m_inCode = true;
}

QTextBlockFormat MarkdownDocument::emptyLine()
{
    QTextBlockFormat none;
    none.setLineHeight(0, QTextBlockFormat::FixedHeight);
    return none;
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

// Rules one after another share a block, a rule a line: each line holds the space above its
// rule, drawn by paintMarks() along the line's foot. An article of a great many rules sets a
// block for dozens of them.
void MarkdownDocument::appendRuleRow(const MarkdownSegment &piece)
{
    constexpr qreal space = 6;
    const qreal row = blockSpacing + space + ruleThickness;
    if (m_ruleRows > 0 && m_ruleRows < rowsPerBlock) {
        m_document.rootFrame()->lastCursorPosition().insertText(QString(QChar::LineSeparator));
        ++m_ruleRows;
        return;
    }
    // Rows that go on from a full block, or from the page before, take no more space above.
    const bool goesOn = m_ruleRows > 0 || (m_pageHead && m_afterRule);
    if (m_ruleRows > 0) {
        QTextCursor full = m_document.rootFrame()->lastCursorPosition();
        QTextBlockFormat open = full.blockFormat();
        open.setBottomMargin(0);
        full.setBlockFormat(open);
    }
    if (goesOn)
        m_carriedBelow = 0;
    const qreal above =
        goesOn ? 0 : std::max<qreal>(0, gapBefore(piece, space) - (row - ruleThickness));
    QTextBlockFormat rows = blockFormat(space, 0, above);
    rows.setLineHeight(row, QTextBlockFormat::FixedHeight);
    rows.setProperty(ruleColorProperty, color(Theme::ink3.withOpacity(0.5)));
    QTextCursor cursor = startBlock(rows);
    QTextCharFormat small;
    small.setFontPointSize(1);
    cursor.setBlockCharFormat(small);
    m_ruleRows = 1;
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

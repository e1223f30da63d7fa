/*
 * Builds the card face of a Markdown clip in two steps: record turns the clip into a heading, up
 * to maxLines body lines and a foot, and paint and height then lay that record out the same way.
 * The first non-empty line is always the heading. Body lines get a rule under each of them when
 * any line, the heading included, is a list item.
 */
#include "ui/cards/MarkdownFace.h"

#include "present/ClipDisplay.h"
#include "present/TextHelpers.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/FaceFrame.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace MarkdownFace {

namespace {

// The heading keeps clear of the pin in the corner.
constexpr qreal headingInset = 18;
// Gap above the first body line; paint and height both add it only when there are body lines.
constexpr qreal linesAbove = 4;
constexpr qreal bulletSpacing = 8;

// Decides on the trimmed line, so "  - item" counts but "-item" with no space does not.
bool isListItem(const QString &piece)
{
    const QString trimmed = trimSpacesAndTabs(piece);
    return trimmed.startsWith(u"- ") || trimmed.startsWith(u"* ");
}

Line lineOf(const QString &piece)
{
    const QString trimmed = trimSpacesAndTabs(piece);
    return {isListItem(trimmed),
            CardText(ClipDisplay::plain(trimmed), CardFont::cardBody(), Theme::ink)};
}

} // namespace

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    const QStringList pieces = splitLines(input.clip.text, Qt::SkipEmptyParts);
    Record record;
    record.heading = CardText(pieces.isEmpty() ? QString() : ClipDisplay::plain(pieces.first()),
                              CardFont::cardTitle(), Theme::ink)
                         .highlight(input.word);
    // Checks every piece, the heading included, so a note whose first line is "- a" is ruled even
    // if no body line is a list item.
    record.ruled = std::any_of(pieces.begin(), pieces.end(), isListItem);
    // Starts after the heading and stops at maxLines kept lines; skipped pieces don't count, so a
    // "## Sub" early on lets a later line in.
    for (qsizetype i = 1; i < pieces.size() && record.lines.size() < maxLines; ++i) {
        const QString &piece = pieces[i];
        // A subheading or a run-on hashtag gives way; a "# " heading stays.
        if (piece.startsWith(u'#') && !piece.startsWith(u"# "))
            continue;
        record.lines.append(lineOf(piece));
    }
    record.foot = FaceCommon::foot(input, strings, FaceCommon::when(input, strings));
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const QRectF inner = FaceFrame::inner(rect);
    qreal y = inner.top();
    y += record.heading.paint(painter, QPointF(inner.left(), y), inner.width() - headingInset,
                              theme.appearance);
    y += record.lines.isEmpty() ? 0 : linesAbove;
    const QFont body = CardFont::cardBody().font();
    const QFontMetricsF metrics(body);
    const QString bullet = QStringLiteral("•");
    const qreal bulletWidth = metrics.horizontalAdvance(bullet) + bulletSpacing;
    for (const Line &line : record.lines) {
        const QRectF row(inner.left(), y, inner.width(), lineHeight);
        qreal x = row.left();
        if (line.bullet) {
            painter.setFont(body);
            painter.setPen(Theme::ruleRed.resolve(theme.appearance));
            painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, bullet);
            x += bulletWidth;
        }
        const qreal textWidth = row.right() - x;
        // Centred in the 22-high row by the text's own height at the width left after any bullet.
        line.text.paint(painter, QPointF(x, row.center().y() - line.text.height(textWidth) / 2),
                        textWidth, theme.appearance);
        if (record.ruled)
            painter.fillRect(QRectF(row.left(), row.bottom() - 1, row.width(), 1),
                             Theme::ruleBlue.resolve(theme.appearance));
        y += lineHeight;
    }
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    const qreal inner = FaceFrame::innerWidth(width);
    // Mirrors paint step for step: with three body lines, 4 + 3 × 22 = 70 is added to the
    // heading's height at the narrowed width.
    qreal content = record.heading.height(inner - headingInset);
    if (!record.lines.isEmpty())
        content += linesAbove + record.lines.size() * lineHeight;
    return FaceFrame::height(content, record.foot);
}

} // namespace MarkdownFace

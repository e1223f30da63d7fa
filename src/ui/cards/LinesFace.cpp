/*
 * Builds and paints a card with a heading over a few short lines. record() trims spaces and tabs
 * from each line of the clip and drops blank ones. It uses the clip's title, or else the first
 * line, as the heading and keeps the other lines as rows. height() adds the same gaps that paint()
 * steps through.
 */
#include "ui/cards/LinesFace.h"

#include "present/ClipDisplay.h"
#include "present/TextHelpers.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/FaceFrame.h"

namespace LinesFace {

namespace {

constexpr qreal rowsAbove = 4;
constexpr qreal rowSpacing = 2;

QStringList linesOf(const QString &text)
{
    QStringList lines;
    for (const QString &piece : splitLines(text, Qt::SkipEmptyParts)) {
        const QString line = trimSpacesAndTabs(piece);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    const QStringList lines = linesOf(input.clip.text);
    const std::optional<QString> title = FaceCommon::title(input.clip);
    const QString first = lines.value(0);
    Record record;
    record.heading = CardText(title.value_or(first), CardFont{15, QFont::DemiBold}, Theme::ink)
                         .highlight(input.word);
    // A heading that is the first line is not repeated: with no title, lines "Ann", "Bo", "Cy"
    // give heading "Ann" and two rows; a different title keeps all three as rows, still capped at
    // maxRows.
    const bool headingIsFirst = !title || *title == first;
    for (const QString &line : lines.mid(headingIsFirst ? 1 : 0, maxRows)) {
        const DynamicColor colour = line.contains(u'@') ? Theme::accent : Theme::ink2;
        record.rows.append(CardText(line, CardFont::cardBody(), colour).highlight(input.word));
    }
    record.foot = FaceCommon::foot(input, strings, FaceCommon::when(input, strings));
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const QRectF inner = FaceFrame::inner(rect);
    qreal y = inner.top();
    y += record.heading.paint(painter, QPointF(inner.left(), y), inner.width(), theme.appearance);
    y += rowsAbove;
    for (const CardText &row : record.rows)
        y += row.paint(painter, QPointF(inner.left(), y), inner.width(), theme.appearance) +
             rowSpacing;
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    const qreal inner = FaceFrame::innerWidth(width);
    qreal content = record.heading.height(inner);
    if (!record.rows.isEmpty())
        content += rowsAbove - rowSpacing;
    for (const CardText &row : record.rows)
        content += row.height(inner) + rowSpacing;
    return FaceFrame::height(content, record.foot);
}

} // namespace LinesFace

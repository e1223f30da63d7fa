#include "ui/cards/PlaceholderFace.h"

#include "present/ClipDisplay.h"

#include <QPainter>

namespace PlaceholderFace {

namespace {

constexpr qreal padding = 14;
constexpr qreal gap = 12;

} // namespace

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    return {CardText(strings.title, FontSpec::cardTitle(), Theme::ink, 2),
            CardText(ClipDisplay::shortTime(input.clip.createdAt, input.now, strings.calendar),
                     FontSpec::meta(), Theme::ink2)};
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    // The 14-point padding comes off every side, as height() counts it.
    const QRectF inner = rect.adjusted(padding, padding, -padding, -padding);
    record.title.paint(painter, inner.topLeft(), inner.width(), theme.appearance);
    const qreal footHeight = record.foot.height(inner.width());
    // The foot is pinned to the bottom of the inner rect, not placed after the title, so in a
    // taller card any extra space opens between them.
    record.foot.paint(painter, QPointF(inner.left(), inner.bottom() - footHeight), inner.width(),
                      theme.appearance);
}

qreal height(const Record &record, qreal width)
{
    const qreal inner = width - 2 * padding;
    // A title 40 high and a foot 16 high give 14 + 40 + 12 + 16 + 14 = 96.
    return padding + record.title.height(inner) + gap + record.foot.height(inner) + padding;
}

} // namespace PlaceholderFace

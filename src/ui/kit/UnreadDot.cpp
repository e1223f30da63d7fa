/*
 * Draws the accent-coloured dot that marks an item as unread, either as a fixed-size widget or
 * through the static paint, which other drawing code can call with its own painter.
 */
#include "ui/kit/UnreadDot.h"

#include "ui/kit/Theme.h"

#include <QPainter>

UnreadDot::UnreadDot(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAccessibleName(accessibleLabel());
}

void UnreadDot::paint(QPainter &painter, const QRectF &bounds, Appearance appearance)
{
    // Saving and restoring hands the caller's painter back with its pen, brush and hints
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accent.resolve(appearance));
    painter.drawEllipse(bounds);
    painter.restore();
}

QString UnreadDot::accessibleLabel()
{
    return tr("Unread");
}

void UnreadDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), appearanceOf(palette()));
}

#include "moc_UnreadDot.cpp"

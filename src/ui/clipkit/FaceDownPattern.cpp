#include "ui/clipkit/FaceDownPattern.h"

#include "ui/clipkit/IndexCard.h"

#include <QPainter>
#include <QPainterPath>

FaceDownPattern::FaceDownPattern(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FaceDownPattern::paint(QPainter &painter, const QRectF &bounds)
{
    const qreal w = bounds.width();
    const qreal h = bounds.height();
    if (w <= 0 || h <= 0)
        return;
    QPainterPath path;
    // Starting a full height to the left crosses the left corners too.
    for (qreal x = -h; x < w; x += spacing) {
        path.moveTo(x, h);
        path.lineTo(x + h, 0);
        path.moveTo(x, 0);
        path.lineTo(x + h, h);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(bounds, Qt::IntersectClip);
    painter.translate(bounds.topLeft());
    painter.strokePath(path, QPen(QColor::fromRgbF(0.35f, 0.43f, 0.59f, 0.1f), 1));
    painter.restore();
}

void FaceDownPattern::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // On a card the lattice reaches the rounded corners, so it keeps inside them.
    if (const QPainterPath card = IndexCard::outlineAround(this); !card.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(card);
    }
    paint(painter, rect());
}

#include "moc_FaceDownPattern.cpp"

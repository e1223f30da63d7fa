#include "ui/cards/MiniDeck.h"

#include "ui/kit/Shapes.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr QSizeF cardSize{56, 40};
constexpr qreal radius = 6;

struct Placement
{
    QPointF offset;
    qreal opacity;
};

// Back to front.
constexpr Placement placements[] = {{{16, 0}, 0.7}, {{8, 11}, 0.85}, {{0, 22}, 1}};

// The cards' shadow is black at 22 % blurred by 0.4 pt, finer than a device pixel, so all it
// leaves is an edge: half its colour in the first device pixel around the card. Without it
// paper cards on a paper card would vanish.
void paintEdge(QPainter &painter, const QRectF &card)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const qreal pixel = 1 / ratio;
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.11f), pixel));
    painter.setBrush(Qt::NoBrush);
    const qreal half = pixel / 2;
    painter.drawPath(Shapes::roundedRect(card.adjusted(-half, -half, half, half), radius + half));
}

} // namespace

MiniDeck::MiniDeck(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniDeck::paint(QPainter &painter, QPointF topLeft, Appearance appearance)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF front;
    for (const Placement &placement : placements) {
        const QRectF card(topLeft + placement.offset, cardSize);
        painter.setOpacity(placement.opacity);
        paintEdge(painter, card);
        painter.fillPath(Shapes::roundedRect(card, radius), Theme::paper.resolve(appearance));
        front = card;
    }
    painter.setOpacity(1);
    const QPointF rules = front.topLeft() + QPointF(8, 10);
    painter.fillPath(Shapes::capsule(QRectF(rules, QSizeF(30, 2))),
                     Theme::ruleRed.resolve(appearance));
    painter.fillPath(Shapes::capsule(QRectF(rules + QPointF(0, 8), QSizeF(40, 1.5))),
                     Theme::ruleBlue.resolve(appearance));
    painter.fillPath(Shapes::capsule(QRectF(rules + QPointF(0, 15.5), QSizeF(40, 1.5))),
                     Theme::ruleBlue.resolve(appearance));
    painter.restore();
}

void MiniDeck::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QPointF(0, 0), appearanceOf(palette()));
}

#include "moc_MiniDeck.cpp"

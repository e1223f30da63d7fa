#include "ui/cards/MiniDeck.h"

#include "ui/kit/Shapes.h"
#include "ui/kit/SoftShadow.h"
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

} // namespace

MiniDeck::MiniDeck(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniDeck::paint(QPainter &painter, QPointF topLeft, Appearance appearance)
{
    static const SoftShadow shadow{QColor::fromRgbF(0, 0, 0, 0.22f), 0.4, {0, 0}, radius};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF front;
    for (const Placement &placement : placements) {
        const QRectF card(topLeft + placement.offset, cardSize);
        painter.setOpacity(placement.opacity);
        shadow.paint(painter, card);
        QPainterPath shape;
        shape.addRoundedRect(card, radius, radius);
        painter.fillPath(shape, Theme::paper.resolve(appearance));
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

/*
 * Paints the Skills tile: a rounded square filled with a top-to-bottom gradient of the Skills
 * tint, with the white sparkles symbol centred on it. The static paint draws the same tile on any
 * rect and painter, and the widget only fixes its size and passes its own rect and stored radius
 * and symbol size to it.
 */
#include "ui/skills/SkillTile.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QLinearGradient>
#include <QPainter>

SkillTile::SkillTile(int side, qreal radius, int symbolSize, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_symbolSize(symbolSize)
{
    setFixedSize(side, side);
    // Mouse events go to the widget underneath, so the tile never takes a click or hover.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SkillTile::paint(QPainter &painter, const QRectF &rect, qreal radius, qreal symbolSize,
                      const QWidget *surface)
{
    // Resolved against the given surface so the tint follows that widget's current theme.
    const QColor tint = Theme::pigment(Collection::Skills).resolve(surface);
    // The desktop's gradient of one colour: a little lighter at the top, a little darker
    // at the bottom.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, tint.lighter(115));
    gradient.setColorAt(1, tint.darker(110));
    // save and restore leave the caller's pen, brush and hints as they were, since paint may draw
    // on a painter the caller keeps using.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect, radius, radius);
    // Centred on the rect: for a 40 by 40 rect at the origin and symbolSize 20, the symbol spans
    // 10 to 30 on both axes.
    const QRectF symbol(rect.center().x() - symbolSize / 2, rect.center().y() - symbolSize / 2,
                        symbolSize, symbolSize);
    Symbols::paint(painter, symbol, QStringLiteral("sparkles"), Qt::white);
    painter.restore();
}

void SkillTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_radius, m_symbolSize, this);
}

#include "moc_SkillTile.cpp"

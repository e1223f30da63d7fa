/*
 * Paints a full-width bar in a colour resolved at each paint.
 */
#include "ui/inspector/RuleBar.h"

#include <QPainter>

#include <cmath>

RuleBar::RuleBar(DynamicColor colour, qreal thickness, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_thickness(thickness)
{
    // Rounds up so a fractional bar fits: 1.5 gives a 2-pixel widget.
    setFixedHeight(int(std::ceil(thickness)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RuleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), m_thickness), m_colour.resolve(this));
}

#include "moc_RuleBar.cpp"

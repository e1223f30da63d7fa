#include "ui/kit/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(DynamicColor ground, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_ground(ground)
    , m_radius(radius)
{}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_ground.resolve(this));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

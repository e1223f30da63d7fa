/*
 * Fills the whole widget with a rounded rectangle in a theme colour, resolved against the widget
 * at every paint. The second constructor wraps one child in a padded vertical layout.
 */
#include "ui/kit/RoundedPanel.h"

#include <QPainter>
#include <QVBoxLayout>

RoundedPanel::RoundedPanel(DynamicColor ground, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_ground(ground)
    , m_radius(radius)
{}

RoundedPanel::RoundedPanel(DynamicColor ground, qreal radius, QWidget *content, int padding,
                           QWidget *parent)
    : RoundedPanel(ground, radius, parent)
{
    // Parented to the panel, the layout becomes the panel's own, and adding the content moves that
    // widget into the panel.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->addWidget(content);
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_ground.resolve(this));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

/*
 * Wraps one widget in a 12-unit margin. Each paint fills a rounded rectangle, with no outline, in
 * the colour resolved against this widget.
 */
#include "ui/inspector/InsetBox.h"

#include <QPainter>
#include <QVBoxLayout>

InsetBox::InsetBox(QWidget *content, DynamicColor fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    content->setParent(this);
    column->addWidget(content);
}

void InsetBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill.resolve(this));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

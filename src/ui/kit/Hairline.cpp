/*
 * Fills one row of pixels in the separator colour, leaving m_inset pixels bare on the left in
 * left-to-right layouts and on the right in right-to-left ones.
 */
#include "ui/kit/Hairline.h"

#include "ui/kit/Theme.h"

#include <QPainter>

Hairline::Hairline(int inset, QWidget *parent)
    : QWidget(parent)
    , m_inset(inset)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Hairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int start = layoutDirection() == Qt::RightToLeft ? 0 : m_inset;
    painter.fillRect(QRect(start, 0, width() - m_inset, 1), Theme::quaternary.resolve(this));
}

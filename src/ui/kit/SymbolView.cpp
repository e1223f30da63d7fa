/*
 * Shows one symbol as a fixed square widget that lets mouse events pass through. Its colour is
 * resolved against the widget at each paint, so a new colour needs only a repaint.
 */
#include "ui/kit/SymbolView.h"

#include "ui/kit/Symbols.h"

#include <QPainter>

SymbolView::SymbolView(const QString &symbol, int side, DynamicColor color, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setColor(DynamicColor color)
{
    m_color = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, rect(), m_symbol, m_color.resolve(this));
}

/*
 * Draws grey checks. filledCells works out the squares for a size, paint clips and translates them
 * into a rectangle and fills them, and the widget paints its own rect while letting mouse events
 * pass through.
 */
#include "ui/kit/Checkerboard.h"

#include "ui/kit/Theme.h"

#include <QPainter>

Checkerboard::Checkerboard(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QList<QRectF> Checkerboard::filledCells(const QSizeF &size)
{
    QList<QRectF> cells;
    if (size.width() <= 0 || size.height() <= 0)
        return cells;
    // A row or column is included while its start lies inside the area, so the last one may
    // overhang and is cut by the clip: a width of 12 gives columns starting at 0, 5 and 10, and
    // the last is clipped at 12.
    for (int row = 0; row * cell < size.height(); ++row) {
        for (int column = 0; column * cell < size.width(); ++column) {
            if ((row + column) % 2 == 0)
                cells.append(QRectF(column * cell, row * cell, cell, cell));
        }
    }
    return cells;
}

void Checkerboard::paint(QPainter &painter, const QRectF &rect, const QPalette &palette)
{
    QColor grey = Theme::Platform::gray.resolve(palette);
    grey.setAlphaF(grey.alphaF() * 0.3f);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    for (const QRectF &filled : filledCells(rect.size()))
        painter.fillRect(filled, grey);
    painter.restore();
}

void Checkerboard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), palette());
}

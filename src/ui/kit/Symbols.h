#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// The interface's symbols, drawn from the icon table compiled into the program. An
// unknown name draws nothing and is logged once.
namespace Symbols {

bool exists(const QString &name);

// The symbol in one colour, size × size device-independent pixels at the pixel ratio;
// null for an unknown name. Cached by name, size, colour and pixel ratio.
QPixmap pixmap(const QString &name, int size, const QColor &color, qreal pixelRatio);

// Draws the symbol centred in the square of the rectangle's smaller side.
void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);

} // namespace Symbols

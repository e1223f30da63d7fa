#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

// Draws a picture scaled to fill an area, cropped to it at the given alignment, its corners
// rounded when a radius is given. The finished copy is kept in the pixmap cache, so that
// repainting a list costs neither rescaling nor clipping.
namespace PictureFill {

// The part of a picture of this size that fills area at that alignment.
QRectF sourceRect(const QSizeF &picture, const QSizeF &area, Qt::Alignment alignment);

void paint(QPainter &painter, const QRectF &area, const QImage &picture,
           Qt::Alignment alignment = Qt::AlignCenter, qreal cornerRadius = 0);

} // namespace PictureFill

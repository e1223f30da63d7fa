/*
 * Crops and scales pictures to cover an area, caching the result. sourceRect picks the part with
 * the area's aspect ratio; paint converts the area to device pixels; finished looks the crop up in
 * QPixmapCache by picture, crop, size and radius, else copies, smooth-scales and optionally rounds
 * it.
 */
#include "ui/kit/PictureFill.h"

#include "ui/kit/Shapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStringBuilder>

namespace PictureFill {

namespace {

qreal offset(qreal spare, Qt::Alignment alignment, Qt::Alignment start, Qt::Alignment end)
{
    // Start wins when both flags are set; with neither, the spare room is split evenly.
    if (alignment & start)
        return 0;
    if (alignment & end)
        return spare;
    return spare / 2;
}

QImage rounded(const QImage &picture, qreal radius)
{
    // Transparent premultiplied image, so corners outside the path stay clear.
    QImage shaped(picture.size(), QImage::Format_ARGB32_Premultiplied);
    shaped.fill(Qt::transparent);
    QPainter painter(&shaped);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Shapes::roundedRect(QRectF(shaped.rect()), radius), QBrush(picture));
    return shaped;
}

QPixmap finished(const QImage &picture, const QRectF &source, const QSize &pixels, qreal radius)
{
    const QString key = u"fill:" % QString::number(picture.cacheKey()) % u':' %
                        QString::number(source.x()) % u',' % QString::number(source.y()) % u',' %
                        QString::number(source.width()) % u':' % QString::number(pixels.width()) %
                        u'x' % QString::number(pixels.height()) % u'r' % QString::number(radius);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // The crop already has the area's aspect ratio, so ignoring it while scaling does not distort.
    QImage scaled = picture.copy(source.toAlignedRect())
                        .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (radius > 0)
        scaled = rounded(scaled, radius);
    pixmap = QPixmap::fromImage(scaled);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QRectF sourceRect(const QSizeF &picture, const QSizeF &area, Qt::Alignment alignment)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    // The larger ratio covers the area: a 400 by 200 picture in 100 by 100 gets scale 0.5, shows
    // 200 by 200, centred at x 100, y 0.
    const qreal scale = std::max(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF shown(area.width() / scale, area.height() / scale);
    return {offset(picture.width() - shown.width(), alignment, Qt::AlignLeft, Qt::AlignRight),
            offset(picture.height() - shown.height(), alignment, Qt::AlignTop, Qt::AlignBottom),
            shown.width(), shown.height()};
}

void paint(QPainter &painter, const QRectF &area, const QImage &picture, Qt::Alignment alignment,
           qreal cornerRadius)
{
    const QRectF source = sourceRect(picture.size(), area.size(), alignment);
    if (source.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    // At least one pixel each way; the radius is scaled too because rounding happens on the pixel
    // image.
    const QSize pixels = (area.size() * ratio).toSize().expandedTo(QSize(1, 1));
    painter.drawPixmap(area, finished(picture, source, pixels, cornerRadius * ratio),
                       QRectF(QPointF(), pixels));
}

} // namespace PictureFill

/*
 * Pixel-exact caching of small drawings. paint() first asks copies() whether the painter's state
 * lets a copy reproduce a direct draw. If so, it builds a key from the look, the ground, the
 * device and the fraction of a pixel at which the origin falls, and looks it up in one
 * process-wide QCache. On a miss, drawPicture() renders the drawing offscreen over the ground,
 * turns ground pixels transparent, crops the result and stores it. The picture is then placed at
 * the origin's whole device pixel plus its own offset.
 */
#include "ui/kit/GroundPicture.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Each field that changes the drawn pixels is part of the key. The offsets are fractions in [0,
// 1), so one drawing moved by whole device pixels reuses a single picture.
struct GroundKey
{
    GroundPicture::Look look;
    quint64 ground;
    qreal ratio;
    int dpi;
    int hints;
    qreal offsetX;
    qreal offsetY;

    friend bool operator==(const GroundKey &, const GroundKey &) = default;
};

size_t qHash(const GroundKey &key, size_t seed = 0)
{
    // Every field compared by operator== is hashed, so equal keys hash equally.
    return qHashMulti(seed, key.look.name, key.look.first, key.look.second, key.look.font,
                      key.ground, key.ratio, key.dpi, key.hints, key.offsetX, key.offsetY);
}

// topLeft: where the picture's corner goes, in device pixels from the drawing's device pixel.
struct Picture
{
    QImage image;
    QPoint topLeft;
};

QCache<GroundKey, Picture> &pictures()
{
    // The cost is counted in bytes, so the limit is capacityBytes of image data. QCache owns the
    // pictures and deletes those it evicts, least recently used first.
    static QCache<GroundKey, Picture> cache(GroundPicture::capacityBytes);
    return cache;
}

// A device coordinate as its whole device pixel and the fraction past it.
std::pair<int, qreal> split(qreal device)
{
    // For example, -2.3 splits into -3 and 0.7; the fraction is always in [0, 1).
    const qreal whole = std::floor(device);
    return {int(whole), device - whole};
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect opaqueBounds(const QImage &image)
{
    // The bounds start inverted, so the first visible pixel sets them. An image with no visible
    // pixel keeps right at -1 and yields an empty QRect.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *end = line + image.width();
        const auto *first = std::find_if(line, end, [](QRgb pixel) { return pixel != 0; });
        if (first == end)
            continue;
        const auto last =
            std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                         [](QRgb pixel) { return pixel != 0; });
        left = std::min(left, int(first - line));
        // base() of a reverse iterator points one past the pixel it found, hence the -1.
        right = std::max(right, int(last.base() - line) - 1);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

Picture *drawPicture(const GroundKey &key, const QRectF &reach, QPainter::RenderHints hints,
                     const std::function<void(QPainter &, QPointF)> &draw)
{
    // A drawing near the edge of its device takes the engine's clipping path, which
    // antialiases a little differently; the margin keeps it clear of that.
    constexpr int margin = 4;
    // reach is scaled to device pixels and rounded outward, then the margin is added. For example,
    // reach (-2, -10, 40 by 14) at ratio 2 gives corners (-8, -24) and (80, 12).
    const QRect device(
        QPoint(qFloor(reach.left() * key.ratio) - margin, qFloor(reach.top() * key.ratio) - margin),
        QPoint(qCeil(reach.right() * key.ratio) + margin,
               qCeil(reach.bottom() * key.ratio) + margin));
    QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
    // Fonts given in points take their size from the device's resolution.
    const int dotsPerMeter = qRound(key.dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.setDevicePixelRatio(key.ratio);
    image.fill(QColor::fromRgba64(QRgba64::fromRgba64(key.ground)));
    // The ground is read back as the image stores it, so the comparison below matches the filled
    // pixels exactly.
    const QRgb bare = image.pixel(0, 0);
    {
        QPainter painter(&image);
        painter.setRenderHints(hints);
        // The image's pixel (0, 0) stands for device pixel device.topLeft(). Adding the fraction
        // puts the drawing at the same sub-pixel spot as on screen. It is divided by ratio because
        // the painter works in logical units once the device pixel ratio is set.
        const QPointF start(-device.left() + key.offsetX, -device.top() + key.offsetY);
        draw(painter, start / key.ratio);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Every pixel still exactly the ground becomes fully transparent. A drawn pixel that
        // happens to equal the ground also becomes transparent, and copying over the same ground
        // restores it.
        std::replace(line, line + image.width(), bare, QRgb(0));
    }
    const QRect kept = opaqueBounds(image);
    // An empty picture is kept too, so a drawing that leaves no mark is not redrawn on each paint.
    if (kept.isEmpty())
        return new Picture{QImage(), QPoint()};
    QImage cropped = image.copy(kept);
    cropped.setDevicePixelRatio(key.ratio);
    // topLeft is relative to the whole device pixel of the origin: the image's corner plus the
    // crop's offset.
    return new Picture{std::move(cropped), device.topLeft() + kept.topLeft()};
}

} // namespace

bool GroundPicture::copies(const QPainter &painter, const QColor &ground)
{
    // A copy matches direct drawing only over an opaque ground, under at most a translation, at
    // full opacity and with SourceOver blending. Any other state draws directly.
    return ground.isValid() && ground.alpha() == 255 &&
           painter.worldTransform().type() <= QTransform::TxTranslate &&
           qFuzzyCompare(painter.opacity(), 1.0) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void GroundPicture::paint(QPainter &painter, QPointF origin, const Look &look, const QRectF &reach,
                          const QColor &ground,
                          const std::function<void(QPainter &, QPointF)> &draw)
{
    if (!copies(painter, ground)) {
        draw(painter, origin);
        return;
    }
    const QTransform toDevice = painter.deviceTransform();
    const QPointF device = toDevice.map(origin);
    const auto [wholeX, offsetX] = split(device.x());
    const auto [wholeY, offsetY] = split(device.y());
    // The render hints are in the key because antialiasing changes the pixels.
    const GroundKey key{look,
                        ground.rgba64(),
                        painter.device()->devicePixelRatioF(),
                        painter.device()->logicalDpiY(),
                        int(painter.renderHints()),
                        offsetX,
                        offsetY};
    const Picture *picture = pictures().object(key);
    if (!picture) {
        Picture *drawn = drawPicture(key, reach, painter.renderHints(), draw);
        const qint64 bytes = std::max<qint64>(1, drawn->image.sizeInBytes());
        // QCache refuses an object that costs more than its whole capacity. Such a picture is
        // discarded and drawn directly instead.
        if (bytes > capacityBytes) {
            delete drawn;
            draw(painter, origin);
            return;
        }
        pictures().insert(key, drawn, bytes);
        picture = pictures().object(key);
    }
    if (picture->image.isNull())
        return;
    const QPointF corner(wholeX + picture->topLeft.x(), wholeY + picture->topLeft.y());
    // The whole-pixel corner is mapped back to logical units. The transform is a translation and
    // scale, so the image lands on an exact device pixel.
    painter.drawImage(toDevice.inverted().map(corner), picture->image);
}

void GroundPicture::clear()
{
    // Cached pictures are deleted, and the next paint of each drawing renders it again.
    pictures().clear();
}

/*
 * Draws a clip's thumbnail as a rounded square tile and keeps drawn tiles in one cache shared by
 * every thumbnail. ClipThumb::paint draws afresh under a scale or turn; otherwise keptTile looks
 * the tile up by tileKey, has paintTile render it into an image when it is missing, and the copy
 * is drawn on whole device pixels. paintTile sends each tile kind to its own painter. The widget
 * chooses its content again on every paint and points its RemoteImage at the web address whenever
 * the chosen tile is remote.
 */
#include "ui/clipkit/ClipThumb.h"

#include "ui/clipkit/ClipKitAccessibility.h"
#include "ui/clipkit/KitImages.h"
#include "ui/kit/Checkerboard.h"
#include "ui/kit/PictureFill.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

using Tile = ThumbContent::Tile;

// Cost limit of the tile cache in bytes, 16 MiB, with each tile costed by its image size.
constexpr int tileCacheBytes = 16 * 1024 * 1024;

// Indexed by a monogram's paletteIndex; at() throws on an index outside the array.
const std::array<DynamicColor, Monogram::paletteSize> monogramPalette{
    Theme::Platform::orange, Theme::Platform::indigo, Theme::Platform::teal,
    Theme::Platform::purple, Theme::Platform::green,  Theme::Platform::pink,
    Theme::Platform::brown,  Theme::Platform::red,    Theme::Platform::cyan,
    Theme::Platform::mint};

QRectF centred(const QRectF &square, qreal side)
{
    // The square of the given side centred on square's centre.
    return {square.center().x() - side / 2, square.center().y() - side / 2, side, side};
}

QPainterPath tileShape(const QRectF &square)
{
    return Shapes::roundedRect(square, ClipThumb::cornerRadius(square.width()));
}

void paintSymbolTile(QPainter &painter, const QRectF &square, const QColor &background,
                     const QString &symbol, qreal scale, const QColor &ink)
{
    // The background fills the rounded tile; the symbol is a centred square, scale times the
    // tile's width.
    painter.fillPath(tileShape(square), background);
    Symbols::paint(painter, centred(square, scale * square.width()), symbol, ink);
}

void paintMonogram(QPainter &painter, const QRectF &square, const Monogram &monogram,
                   const QPalette &palette)
{
    painter.fillPath(tileShape(square), monogramPalette.at(monogram.paletteIndex).resolve(palette));
    // The letter's pixel size is 46 percent of the tile's width, at least 1: a 40-wide tile gets
    // 18 px.
    QFont font = Theme::font(0.46 * square.width(), QFont::DemiBold, Theme::Design::Rounded);
    font.setPixelSize(qMax(1, qRound(0.46 * square.width())));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, monogram.letter);
}

void paintPicture(QPainter &painter, const QRectF &square, const QImage &picture)
{
    PictureFill::paint(painter, square, picture, Qt::AlignCenter,
                       ClipThumb::cornerRadius(square.width()));
}

void paintSwatch(QPainter &painter, const QRectF &square, const ClipColor &color,
                 const QPalette &palette)
{
    const QPainterPath shape = tileShape(square);
    // A translucent colour is laid over a checkerboard clipped to the tile shape, so its
    // transparency shows.
    if (color.alpha < 1) {
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        Checkerboard::paint(painter, square, palette);
        painter.restore();
    }
    // Each component is clamped into 0 to 1 before use.
    painter.fillPath(shape, QColor::fromRgbF(float(qBound(0.0, color.red, 1.0)),
                                             float(qBound(0.0, color.green, 1.0)),
                                             float(qBound(0.0, color.blue, 1.0)),
                                             float(qBound(0.0, color.alpha, 1.0))));
    // The hairline edge is the primary colour at 8 percent of its own alpha, inset half a pixel
    // with the radius cut by the same half so the stroke stays inside the tile.
    const qreal radius = ClipThumb::cornerRadius(square.width());
    QColor edge = Theme::primary.resolve(palette);
    edge.setAlphaF(edge.alphaF() * 0.08f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Shapes::roundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
}

// Scaled to fit, up as well as down: an application may only ship a small icon.
void paintIcon(QPainter &painter, const QRectF &square, const QIcon &icon)
{
    // The icon is asked for at device pixels; actualSize can return a smaller size when that is
    // all the icon has.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize pixels = (square.size() * ratio).toSize();
    const QPixmap pixmap = icon.pixmap(icon.actualSize(pixels));
    if (pixmap.isNull())
        return;
    // Scaled to fit the square with its aspect kept, then centred.
    QRectF target(QPointF(), QSizeF(pixmap.size()).scaled(square.size(), Qt::KeepAspectRatio));
    target.moveCenter(square.center());
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void paintTile(QPainter &painter, const QRectF &square, const ThumbContent &content,
               const QImage &remotePicture, const QPalette &palette)
{
    // Save and restore keep these render hints from leaking to the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (content.tile) {
    case Tile::Lock:
        paintSymbolTile(painter, square, QColor::fromRgbF(0.1f, 0.1f, 0.1f),
                        SymbolName("lock.fill"), 0.38, Qt::white);
        break;
    case Tile::Picture:
        paintPicture(painter, square, content.picture);
        break;
    case Tile::Swatch:
        paintSwatch(painter, square, content.color, palette);
        break;
    case Tile::Skills:
        paintSymbolTile(painter, square, Theme::Platform::purple.resolve(palette),
                        QStringLiteral("sparkles"), 0.42, Qt::white);
        break;
    case Tile::Remote:
        // A remote tile shows its monogram until the web picture arrives.
        if (remotePicture.isNull())
            paintMonogram(painter, square, content.monogram, palette);
        else
            paintPicture(painter, square, remotePicture);
        break;
    case Tile::AgentIcon:
        paintIcon(painter, square, content.icon);
        break;
    case Tile::Symbol: {
        QColor fill = Theme::quaternary.resolve(palette);
        fill.setAlphaF(fill.alphaF() * 0.6f);
        paintSymbolTile(painter, square, fill, content.symbol, 0.36,
                        Theme::secondary.resolve(palette));
        break;
    }
    case Tile::Monogram:
        paintMonogram(painter, square, content.monogram, palette);
        break;
    }
    painter.restore();
}

// A list repaints the same few tiles on every frame, and a rounded translucent fill or a
// scaled-down picture costs far more than copying the tile's pixels: each look is drawn once
// and kept, the least recently drawn going first.
QCache<QString, QPixmap> &keptTiles()
{
    // Built on first use and shared by every thumbnail.
    static QCache<QString, QPixmap> tiles(tileCacheBytes);
    return tiles;
}

// Everything a tile's pixels depend on.
QString tileKey(const ThumbContent &content, const QImage &remotePicture, const QPalette &palette,
                QSize pixels)
{
    // Kind, pixel size and appearance come first, then each kind adds what its look depends on:
    // the same content at 80x80 and at 40x40 gets separate keys.
    QString key = QStringLiteral("%1|%2x%3|%4|")
                      .arg(int(content.tile))
                      .arg(pixels.width())
                      .arg(pixels.height())
                      .arg(int(appearanceOf(palette)));
    const auto monogram = [&] {
        return content.monogram.letter + u'|' + QString::number(content.monogram.paletteIndex);
    };
    switch (content.tile) {
    // These tiles depend on nothing beyond kind, size and appearance.
    case Tile::Lock:
    case Tile::Skills:
        break;
    case Tile::Picture:
        // QImage's cacheKey changes when the image's pixels change, so a new picture gets a new
        // key.
        key += QString::number(content.picture.cacheKey());
        break;
    case Tile::Swatch:
        key += QStringLiteral("%1,%2,%3,%4")
                   .arg(content.color.red)
                   .arg(content.color.green)
                   .arg(content.color.blue)
                   .arg(content.color.alpha);
        break;
    case Tile::Remote:
        // The key follows the monogram until the picture arrives, then the picture, matching what
        // paintTile draws.
        key += remotePicture.isNull() ? monogram() : QString::number(remotePicture.cacheKey());
        break;
    case Tile::AgentIcon:
        key += QString::number(content.icon.cacheKey());
        break;
    case Tile::Symbol:
        key += content.symbol;
        break;
    case Tile::Monogram:
        key += monogram();
        break;
    }
    return key;
}

QPixmap keptTile(QSizeF side, qreal ratio, const ThumbContent &content, const QImage &remotePicture,
                 const QPalette &palette)
{
    // A 40 by 40 square at ratio 2 needs 80 by 80 pixels.
    const QSize pixels = (side * ratio).toSize();
    const QString key = tileKey(content, remotePicture, palette, pixels);
    // The cache keeps ownership; the pixmap is copied out.
    if (const QPixmap *kept = keptTiles().object(key))
        return *kept;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting in logical units (pixels divided by ratio) covers every pixel.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintTile(painter, QRectF(QPointF(0, 0), QSizeF(pixels) / ratio), content, remotePicture,
              palette);
    painter.end();
    // Clamped to the cache limit, since QCache drops an object costing more than the whole cache;
    // a tile that large still goes in, though it evicts the rest.
    const int bytes = int(qMin<qint64>(image.sizeInBytes(), tileCacheBytes));
    auto *tile = new QPixmap(QPixmap::fromImage(std::move(image)));
    // Copied before insert, because the cache owns the pixmap from then on and may delete it at
    // once.
    const QPixmap result = *tile;
    keptTiles().insert(key, tile, bytes);
    return result;
}

} // namespace

ClipThumb::ClipThumb(KitImages &images, qreal side, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
    , m_side(side)
    , m_remote(images.remote())
{
    // The row or card around the thumbnail reads the clip; the picture adds nothing.
    ClipKitAccessibility::install();
    // The widget is fixed at the side rounded to whole pixels.
    setFixedSize(sizeHint());
    repaintOnPictures(this, images, m_clip, m_remote);
}

void ClipThumb::setClip(const Clip &clip)
{
    // Choosing at once makes content() current before the next paint.
    m_clip = clip;
    choose();
    update();
}

// Asked again on every paint, so that a picture that arrived or a file that appeared shows.
void ClipThumb::choose()
{
    // For a remote tile, the RemoteImage is pointed at the tile's web address.
    m_content = ThumbContent::choose(m_clip, m_images.thumbSources());
    if (m_content.tile == Tile::Remote)
        m_remote.setUrl(m_content.remote);
}

QSize ClipThumb::sizeHint() const
{
    // Rounded to whole pixels, matching the fixed size set in the constructor.
    return {qRound(m_side), qRound(m_side)};
}

void ClipThumb::paint(QPainter &painter, const QRectF &square, const ThumbContent &content,
                      const QImage &remotePicture, const QPalette &palette)
{
    // Under a scale or a turn a kept tile would be resampled; draw those afresh.
    if (painter.worldTransform().type() > QTransform::TxTranslate) {
        paintTile(painter, square, content, remotePicture, palette);
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPixmap tile = keptTile(square.size(), ratio, content, remotePicture, palette);
    // On whole device pixels, so that the copy is not blurred.
    const QTransform toDevice = painter.deviceTransform();
    // Only a translation is left at this point, so the inverse exists and the snapped corner maps
    // back to logical coordinates.
    const QPointF corner = toDevice.map(square.topLeft());
    const QPointF snapped(std::round(corner.x()), std::round(corner.y()));
    painter.drawPixmap(toDevice.inverted().map(snapped), tile);
}

void ClipThumb::paintEvent(QPaintEvent *)
{
    // The content is chosen again, so a remote tile's URL is set before its picture is read.
    choose();
    QPainter painter(this);
    paint(painter, rect(), m_content, m_remote.picture(), palette());
}

void ClipThumb::showEvent(QShowEvent *)
{
    // Fetching is resumed while shown and paused while hidden.
    m_remote.resume();
}

void ClipThumb::hideEvent(QHideEvent *)
{
    m_remote.pause();
}

#include "moc_ClipThumb.cpp"

/*
 * Turns an image file into JPEG bytes for upload. readBounded() decodes it with its stored
 * orientation applied and shrunk so that its longer side is at most maxPixel. jpeg() then encodes
 * at falling qualities until the result fits maxBytes.
 */
#include "sync/MediaPrep.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace MediaPrep {

namespace {

// Decoded at most maxPixel on its longer side, then turned upright.
std::optional<QImage> readBounded(const QString &filePath)
{
    QImageReader reader(filePath);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Example: a 4000×3000 picture is decoded at 2048×1536, so the full size is never held in
    // memory.
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixel)
        reader.setScaledSize(size.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // This second check catches a size not known before reading, or a decode that did not honour
    // the scaled size.
    if (std::max(image.width(), image.height()) > maxPixel)
        return image.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QByteArray> encode(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> jpeg(const QString &filePath)
{
    const std::optional<QImage> image = readBounded(filePath);
    if (!image)
        return std::nullopt;
    // There are three tries, at 82, 65 and 45. A failed encode ends the search at once, since a
    // lower quality would not help.
    for (const int quality : {82, 65, 45}) {
        const std::optional<QByteArray> bytes = encode(*image, quality);
        if (!bytes)
            return std::nullopt;
        if (bytes->size() <= maxBytes)
            return bytes;
    }
    return std::nullopt;
}

} // namespace MediaPrep

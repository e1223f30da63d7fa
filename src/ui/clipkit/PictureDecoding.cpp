#include "ui/clipkit/PictureDecoding.h"

#include <QBuffer>
#include <QImageReader>

namespace PictureDecoding {

namespace {

// Reading scaled keeps memory bounded whatever the size: JPEG decodes at a fraction of its
// size, PNG row by row. Row by row is slower than whole, so a PNG or other picture that fits
// wholeBytes is read whole and scaled after.
bool readsScaled(const QImageReader &reader, const QSize &size)
{
    if (!size.isValid() || boundedSize(size) == size)
        return false;
    return reader.format() == "jpeg" || qint64(size.width()) * size.height() * 4 > wholeBytes;
}

DecodedPicture readScaled(QImageReader &reader, const QSize &size)
{
    reader.setAutoTransform(true);
    if (readsScaled(reader, size))
        reader.setScaledSize(boundedSize(size));
    QImage image = reader.read();
    if (image.isNull())
        return PictureError::NotAPicture;
    if (boundedSize(image.size()) != image.size())
        image = image.scaled(boundedSize(image.size()), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

bool withinRemoteLimits(const QSize &size)
{
    return size.isValid() && size.width() <= remoteSideLimit && size.height() <= remoteSideLimit &&
           qint64(size.width()) * size.height() <= remotePixelLimit;
}

} // namespace

QSize boundedSize(const QSize &size)
{
    if (size.width() <= longestSide && size.height() <= longestSide)
        return size;
    return size.scaled(longestSide, longestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

DecodedPicture decodeFile(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return readScaled(reader, reader.size());
}

DecodedPicture decodeRemote(const QByteArray &body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return PictureError::NotAPicture;
    const QSize size = reader.size();
    if (!withinRemoteLimits(size))
        return PictureError::Oversized;
    return readScaled(reader, size);
}

} // namespace PictureDecoding

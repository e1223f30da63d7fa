#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// The picture as a PNG file's bytes, as the clipboard hands pictures over.
inline QByteArray pngBytes(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

/*
 * Test helpers for pictures: a fake application index that counts icon lookups, a single-colour
 * RGB32 picture and the PNG bytes of a picture encoded in memory.
 */
#pragma once

#include "platform/ApplicationIndex.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>

// Installed applications that name their icons; counts the lookups.
class FakeIconIndex : public ApplicationIndex
{
public:
    QHash<QString, QString> icons; // identifier → icon name or absolute path
    // Mutable so the const iconName override can count its calls; it counts every call, found or
    // not.
    mutable int lookups = 0;

    std::optional<QString> applicationName(const QString &identifier) const override
    {
        if (!icons.contains(identifier))
            return std::nullopt;
        // A known application's name is its identifier itself.
        return identifier;
    }
    std::optional<QString> iconName(const QString &identifier) const override
    {
        ++lookups;
        if (!icons.contains(identifier))
            return std::nullopt;
        return icons.value(identifier);
    }
};

inline QImage solidPicture(QSize size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

inline QByteArray pngOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes, so the saved PNG ends up in the returned array.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

#pragma once

#include <QSize>
#include <QString>

#include <optional>

// The picture's size in pixels as an image clip's first line states it: "Image · 1200×800".
class StatedImageSize
{
public:
    static std::optional<QSize> of(const QString &text);
};

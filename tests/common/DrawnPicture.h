#pragma once

#include <QImage>
#include <QSet>
#include <QSize>

#include <gtest/gtest.h>

#include <optional>

// How many colours the picture holds, counted up to `enough`.
inline int distinctColours(const QImage &picture, int enough = 2)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < pixels.height() && seen.size() < enough; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width() && seen.size() < enough; ++x)
            seen.insert(line[x]);
    }
    return int(seen.size());
}

// Whether a picture a gallery writes shows its piece: some size, or the piece's in pixels of
// any ratio when given, and more than one colour, since a piece that drew nothing leaves one
// flat fill.
inline testing::AssertionResult isDrawn(const QImage &picture,
                                        std::optional<QSize> size = std::nullopt)
{
    if (picture.isNull())
        return testing::AssertionFailure() << "no picture";
    const QSize shown = picture.deviceIndependentSize().toSize();
    if (shown.isEmpty() || (size && shown != *size))
        return testing::AssertionFailure()
               << "a picture of " << shown.width() << "x" << shown.height() << " instead of "
               << size.value_or(QSize()).width() << "x" << size.value_or(QSize()).height();
    if (distinctColours(picture) < 2)
        return testing::AssertionFailure() << "a blank picture";
    return testing::AssertionSuccess();
}

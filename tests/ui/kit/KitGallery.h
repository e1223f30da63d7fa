#pragma once

#include "common/DrawnPicture.h"
#include "ui/kit/DynamicColor.h"
#include "ui/kit/Theme.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// What the kit's gallery tests share: writing each picture in light and dark at pixel ratios
// 1 and 2 into build/pictures/kit/, and probing its pixels.
namespace KitGallery {

inline QString appearanceName(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Names a test instance by its appearance.
inline std::string testName(const testing::TestParamInfo<Appearance> &info)
{
    return appearanceName(info.param).toStdString();
}

// A palette of the drawer and the paper for a board of pieces.
inline QPalette paletteOf(Appearance appearance)
{
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::drawer.resolve(appearance));
    palette.setColor(QPalette::WindowText, Theme::ink.resolve(appearance));
    palette.setColor(QPalette::Base, Theme::paper.resolve(appearance));
    palette.setColor(QPalette::Text, Theme::ink.resolve(appearance));
    return palette;
}

// The widget as it draws itself at a pixel ratio, on its window colour.
inline QImage render(const QWidget &widget, qreal ratio)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(widget.palette().color(QPalette::Window));
    QPainter painter(&image);
    const_cast<QWidget &>(widget).render(&painter);
    return image;
}

// Writes "<name>-<appearance>.png" and "<name>-<appearance>@2x.png", drawn by `draw` at
// those ratios, and gives the first to probe. Both must show the pieces at the given size,
// or, without one, at the size of the first.
inline QImage shoot(const QString &name, Appearance appearance,
                    const std::function<QImage(qreal)> &draw, QSize size = {})
{
    QDir().mkpath(QStringLiteral(KIT_PICTURES_DIR));
    const QString stem =
        QStringLiteral(KIT_PICTURES_DIR "/%1-%2").arg(name, appearanceName(appearance));
    const QImage picture = draw(1);
    const QImage doubled = draw(2);
    const QSize expected = size.isValid() ? size : picture.size();
    EXPECT_TRUE(isDrawn(picture, expected)) << stem.toStdString();
    EXPECT_TRUE(isDrawn(doubled, expected)) << stem.toStdString() << "@2x";
    EXPECT_TRUE(picture.save(stem + QStringLiteral(".png"))) << stem.toStdString();
    EXPECT_TRUE(doubled.save(stem + QStringLiteral("@2x.png"))) << stem.toStdString();
    return picture;
}

inline QImage shoot(const QString &name, Appearance appearance, const QWidget &widget)
{
    return shoot(
        name, appearance, [&](qreal ratio) { return render(widget, ratio); }, widget.size());
}

// The pixel is within 2 of the colour in each channel.
inline void expectNear(const QImage &image, QPoint point, const QColor &expected, const char *what)
{
    const QColor actual = image.pixelColor(point);
    const int worst = std::max({std::abs(actual.red() - expected.red()),
                                std::abs(actual.green() - expected.green()),
                                std::abs(actual.blue() - expected.blue())});
    EXPECT_LE(worst, 2) << what << ": " << actual.name().toStdString() << " instead of "
                        << expected.name().toStdString() << " at " << point.x() << "," << point.y();
}

} // namespace KitGallery

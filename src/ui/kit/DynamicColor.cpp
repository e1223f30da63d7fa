/*
 * Turns a light/dark pair into a QColor. Each resolve overload narrows its argument to an
 * Appearance, and only Dark picks the dark value, so Unknown and Light both get the light one.
 */
#include "ui/kit/DynamicColor.h"

#include <QWidget>

namespace {

QColor fromRgb(quint32 rgb, qreal alpha)
{
    // Only the low 24 bits count; opacity comes from the separate alpha instead.
    QColor color = QColor::fromRgb(QRgb(rgb & 0xFFFFFF));
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QColor DynamicColor::resolve(Appearance appearance) const
{
    if (appearance == Appearance::Dark)
        return fromRgb(m_dark, m_darkAlpha);
    return fromRgb(m_light, m_lightAlpha);
}

QColor DynamicColor::resolve(const QPalette &palette) const
{
    return resolve(appearanceOf(palette));
}

QColor DynamicColor::resolve(const QWidget *widget) const
{
    return resolve(widget->palette());
}

DynamicColor DynamicColor::withOpacity(qreal factor) const
{
    return {m_light, m_dark, m_lightAlpha * factor, m_darkAlpha * factor};
}

Appearance appearanceOf(const QPalette &palette)
{
    // A window lightness of 127 or less reads as dark, 128 or more as light.
    return palette.color(QPalette::Window).lightness() < 128 ? Appearance::Dark : Appearance::Light;
}

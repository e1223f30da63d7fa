#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Whether a surface is drawn light or dark. Unknown draws light.
enum class Appearance { Unknown, Light, Dark };

// A colour with one value for the light appearance and one for the dark. Nothing is
// decided when it is made: the appearance of the surface picks the value at paint time.
class DynamicColor
{
public:
    constexpr DynamicColor(quint32 light, quint32 dark, qreal lightAlpha = 1, qreal darkAlpha = 1)
        : m_light(light)
        , m_dark(dark)
        , m_lightAlpha(lightAlpha)
        , m_darkAlpha(darkAlpha)
    {}

    static constexpr DynamicColor dynamic(quint32 light, quint32 dark, qreal lightAlpha = 1,
                                          qreal darkAlpha = 1)
    {
        return {light, dark, lightAlpha, darkAlpha};
    }

    QColor resolve(Appearance appearance) const;
    QColor resolve(const QPalette &palette) const;
    QColor resolve(const QWidget *widget) const;

    // The same colour at a multiple of its opacity.
    DynamicColor withOpacity(qreal factor) const;

    friend constexpr bool operator==(const DynamicColor &, const DynamicColor &) = default;

private:
    quint32 m_light;
    quint32 m_dark;
    qreal m_lightAlpha;
    qreal m_darkAlpha;
};

// The appearance a palette is drawn in: its window colour decides.
Appearance appearanceOf(const QPalette &palette);

#pragma once

#include <QColor>

#include <cstdlib>

// Whether two colours differ by at most `tolerance` in each of red, green and blue.
inline bool nearColour(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// `top` laid at `alpha` over the opaque `below`.
inline QColor over(const QColor &top, qreal alpha, const QColor &below)
{
    return QColor::fromRgbF(float(top.redF() * alpha + below.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

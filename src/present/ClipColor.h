#pragma once

#include <QString>

#include <optional>

// The colour literal of a colour clip. Red, green and blue are fractions where 1.0
// stands for 255, not clamped ("rgb(300, 0, 0)" has a red above 1.0); alpha is in 0…1.
struct ClipColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // "#rgb", "#rrggbb", "#rrggbbaa", "rgb(…)" and "rgba(…)" in any letter case, with
    // white space around. Nothing for other notations (hsl, oklch, four hex digits), and
    // nothing for a component too large to be written as a 64-bit integer.
    static std::optional<ClipColor> parse(const QString &text);

    // "#FF8000": each component times 255, truncated, as at least two upper-case
    // hexadecimal digits; alpha is not written.
    QString hex() const;
    // "rgb(255 128 0)": each component times 255, truncated, in decimal.
    QString rgb() const;

    friend bool operator==(const ClipColor &, const ClipColor &) = default;
};

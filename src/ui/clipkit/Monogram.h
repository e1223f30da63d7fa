#pragma once

#include "clips/Clip.h"

#include <QString>

#include <cstdint>

// The letter tile that stands for a link: the first letter of its host on a colour picked by
// the host's hash, so that one site always wears the same colour.
struct Monogram
{
    QString letter;
    int paletteIndex = 0; // into Monogram::paletteSize colours

    static constexpr int paletteSize = 10;

    static Monogram of(const Clip &clip);
    // The site when the clip has one (even an empty one), else the host of its text, else "?".
    static QString hostText(const Clip &clip);
    // The first character of the first dot-separated piece, upper-cased; "?" without one.
    static QString letterOf(const QString &host);
    // djb2 over the Unicode scalar values, wrapping in 64 bits.
    static int paletteIndexOf(const QString &host);
    // The hash read as signed; its magnitude taken as unsigned, so that -2^63 has one too.
    static int paletteIndexOfHash(std::uint64_t hash);

    friend bool operator==(const Monogram &, const Monogram &) = default;
};

/*
 * Builds a clip's letter tile from a single host string. The host comes from the clip's site or
 * else its text. The letter is the first grapheme of the host's first dot-separated piece, and the
 * colour is a djb2 hash folded into the palette.
 */
#include "ui/clipkit/Monogram.h"

#include "present/ClipDisplay.h"

#include <QTextBoundaryFinder>

Monogram Monogram::of(const Clip &clip)
{
    const QString host = hostText(clip);
    return {letterOf(host), paletteIndexOf(host)};
}

QString Monogram::hostText(const Clip &clip)
{
    if (clip.site)
        return *clip.site;
    return ClipDisplay::host(clip.text).value_or(QStringLiteral("?"));
}

QString Monogram::letterOf(const QString &host)
{
    const QStringList pieces = host.split(u'.', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("?");
    const QString &first = pieces.first();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, first);
    const qsizetype end = graphemes.toNextBoundary();
    // toNextBoundary ends the first grapheme cluster, so a letter with a combining mark stays
    // whole; a non-positive end falls back to the whole piece.
    return first.left(end > 0 ? end : first.size()).toUpper();
}

int Monogram::paletteIndexOf(const QString &host)
{
    std::uint64_t hash = 5381;
    for (const char32_t scalar : host.toUcs4())
        hash = hash * 33 + scalar;
    return paletteIndexOfHash(hash);
}

int Monogram::paletteIndexOfHash(std::uint64_t hash)
{
    // Two's complement: a negative value's magnitude is its negation as unsigned.
    const bool negative = (hash >> 63) != 0;
    // For hash 2^64−1 (−1 read as signed), ~hash+1 gives magnitude 1, so the index is 1.
    const std::uint64_t magnitude = negative ? ~hash + 1 : hash;
    return static_cast<int>(magnitude % paletteSize);
}

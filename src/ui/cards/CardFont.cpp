#include "ui/cards/CardFont.h"

#include <QHash>

size_t qHash(const CardFont &font, size_t seed)
{
    return qHashMulti(seed, font.size, int(font.weight), int(font.design), font.italic,
                      font.tracking);
}

QFont CardFont::font() const
{
    // A card lays out a handful of specs over and over; each is resolved once per thread.
    thread_local QHash<CardFont, QFont> made;
    if (const auto found = made.constFind(*this); found != made.cend())
        return *found;
    return *made.insert(*this, resolve());
}

QFont CardFont::resolve() const
{
    // A card is a picture of a clip: its words are the clip's own.
    QFont result = Theme::asTyped(Theme::font(size, weight, design));
    result.setItalic(italic);
    if (tracking != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return result;
}

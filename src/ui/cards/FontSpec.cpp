#include "ui/cards/FontSpec.h"

#include <QHash>

size_t qHash(const FontSpec &spec, size_t seed)
{
    return qHashMulti(seed, spec.size, int(spec.weight), int(spec.design), spec.italic,
                      spec.tracking);
}

QFont FontSpec::font() const
{
    // A card lays out a handful of specs over and over; each is resolved once per thread.
    thread_local QHash<FontSpec, QFont> made;
    if (const auto found = made.constFind(*this); found != made.cend())
        return *found;
    return *made.insert(*this, resolve());
}

QFont FontSpec::resolve() const
{
    QFont result = Theme::font(size, weight, design);
    result.setItalic(italic);
    if (tracking != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return result;
}

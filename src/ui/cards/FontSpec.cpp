#include "ui/cards/FontSpec.h"

QFont FontSpec::font() const
{
    QFont result = Theme::font(size, weight, design);
    result.setItalic(italic);
    if (tracking != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return result;
}

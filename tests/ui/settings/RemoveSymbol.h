#pragma once

#include <QAbstractButton>
#include <QImage>

#include <algorithm>

// Whether a remove button shows the filled minus: ink just above its bar, as strong as
// anywhere in the symbol, where the outline circle would leave the ground showing.
inline bool showsAFilledMinus(const QAbstractButton &button)
{
    const QImage symbol = button.icon().pixmap(QSize(16, 16)).toImage();
    if (symbol.isNull())
        return false;
    int strongest = 0;
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x)
            strongest = std::max(strongest, qAlpha(symbol.pixel(x, y)));
    }
    return strongest > 0 &&
           qAlpha(symbol.pixel(symbol.width() / 2, symbol.height() / 4)) >= strongest * 9 / 10;
}

/*
 * Measures and draws text so every digit takes the advance of "0". A per-font cache records
 * whether the font's digits already match; if so, text goes through whole, otherwise each
 * character is placed by hand, digits centred in the zero's slot.
 */
#include "ui/kit/MonospacedDigits.h"

#include "ui/kit/ShapedText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace MonospacedDigits {

namespace {

bool measureEqualDigits(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(u'0');
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        // qFuzzyCompare absorbs rounding noise; one digit off makes the whole font unequal.
        if (!qFuzzyCompare(metrics.horizontalAdvance(QChar(digit)), zero))
            return false;
    }
    return true;
}

} // namespace

// Asked on every drawn count and time; a window uses a handful of fonts.
bool fontHasEqualDigits(const QFont &font)
{
    // Keyed by the whole font, so each size or weight is its own entry; entries are never removed.
    static QHash<QFont, bool> known;
    const auto found = known.constFind(font);
    if (found != known.constEnd())
        return *found;
    const bool equal = measureEqualDigits(font);
    known.insert(font, equal);
    return equal;
}

qreal width(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    if (fontHasEqualDigits(font))
        return metrics.horizontalAdvance(text);
    const qreal zero = metrics.horizontalAdvance(u'0');
    qreal total = 0;
    for (const QChar c : text)
        total += c.isDigit() ? zero : metrics.horizontalAdvance(c);
    return total;
}

void draw(QPainter &painter, const QPointF &baseline, const QString &text, const QColor &ground)
{
    const QFont font = painter.font();
    const QColor ink = painter.pen().color();
    const auto drawText = [&](const QPointF &at, const QString &part) {
        ShapedText::draw(painter, at, part, ink, ground);
    };
    if (fontHasEqualDigits(font)) {
        drawText(baseline, text);
        return;
    }
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(u'0');
    qreal x = baseline.x();
    for (const QChar c : text) {
        const qreal advance = metrics.horizontalAdvance(c);
        const qreal slot = c.isDigit() ? zero : advance;
        // A 5-wide "1" in a 7-wide slot is drawn 1 px in, and x still moves the full 7.
        drawText(QPointF(x + (slot - advance) / 2, baseline.y()), QString(c));
        x += slot;
    }
}

} // namespace MonospacedDigits

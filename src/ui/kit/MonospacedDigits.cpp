#include "ui/kit/MonospacedDigits.h"

#include <QFontMetricsF>
#include <QPainter>

namespace MonospacedDigits {

bool fontHasEqualDigits(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(u'0');
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QChar(digit)), zero))
            return false;
    }
    return true;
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

void draw(QPainter &painter, const QPointF &baseline, const QString &text)
{
    const QFont font = painter.font();
    if (fontHasEqualDigits(font)) {
        painter.drawText(baseline, text);
        return;
    }
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(u'0');
    qreal x = baseline.x();
    for (const QChar c : text) {
        const qreal advance = metrics.horizontalAdvance(c);
        const qreal slot = c.isDigit() ? zero : advance;
        painter.drawText(QPointF(x + (slot - advance) / 2, baseline.y()), QString(c));
        x += slot;
    }
}

} // namespace MonospacedDigits

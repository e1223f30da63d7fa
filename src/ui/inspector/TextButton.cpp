/*
 * Paints a button that is only its text: the size hint is the text's rounded-up width plus two
 * pixels by the font's height, a press dims it to 60 % opacity, and focus draws an accent ring
 * just inside its edge.
 */
#include "ui/inspector/TextButton.h"

#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

TextButton::TextButton(const QString &text, const QFont &font, DynamicColor colour, QWidget *parent)
    : QAbstractButton(parent)
    , m_colour(colour)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click gives no focus and no ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so the text is never clipped; the two spare pixels leave room at the end.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2,
            int(std::ceil(metrics.height()))};
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.6 : 1);
    // Resolved against this widget at each paint rather than stored as a fixed colour.
    painter.setPen(m_colour.resolve(this));
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent.withOpacity(0.6).resolve(this), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
}

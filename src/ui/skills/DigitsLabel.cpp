/*
 * Draws a single line of text through MonospacedDigits, in a colour resolved at each paint. It
 * asks for the measured width plus one pixel and the font's height. setText relayouts and repaints
 * only when the text actually changes.
 */
#include "ui/skills/DigitsLabel.h"

#include "ui/kit/MonospacedDigits.h"

#include <QFontMetrics>
#include <QPainter>

DigitsLabel::DigitsLabel(const QFont &font, DynamicColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DigitsLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The widget paints its text itself, so the accessible name is what carries that text to
    // assistive tools.
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize DigitsLabel::sizeHint() const
{
    return {int(MonospacedDigits::width(font(), m_text)) + 1, QFontMetrics(font()).height()};
}

QSize DigitsLabel::minimumSizeHint() const
{
    // The width may shrink to zero; the text is then clipped by the widget's bounds rather than
    // shortened.
    return {0, QFontMetrics(font()).height()};
}

void DigitsLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_color.resolve(this));
    const QFontMetrics metrics(font());
    MonospacedDigits::draw(
        painter, QPointF(0, (height() - metrics.height()) / 2.0 + metrics.ascent()), m_text);
}

/*
 * Paints a text-only button whose colour is resolved from the widget at each paint. The style
 * decides the size policy, the padding, how pressing and disabling show, and how focus is drawn. A
 * Quiet button keeps a fixed width and dims through painter opacity while down; a Link button may
 * shrink below its hint and keeps a pixel of room on each side.
 */
#include "ui/kit/TextButton.h"

#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

TextButton::TextButton(const QString &text, const QFont &font, DynamicColor colour, Style style,
                       QWidget *parent)
    : QAbstractButton(parent)
    , m_colour(colour)
    , m_style(style)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(style == Style::Quiet ? QSizePolicy::Fixed : QSizePolicy::Maximum,
                  QSizePolicy::Fixed);
}

QSize TextButton::sizeHint() const
{
    if (m_style == Style::Link) {
        const QFontMetrics metrics(font());
        // Link measures in whole pixels and adds two on both axes for the one-pixel inset used
        // when painting. Quiet rounds its fractional width up and pads only the width.
        return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
    }
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2,
            int(std::ceil(metrics.height()))};
}

QColor TextButton::textColour() const
{
    QColor colour = m_colour.resolve(this);
    if (m_style == Style::Quiet)
        return colour;
    // Only Link changes its colour: half alpha while down, and the tertiary foreground while
    // disabled. A disabled Quiet button keeps its full colour.
    if (isDown())
        colour.setAlphaF(colour.alphaF() * 0.5);
    else if (!isEnabled())
        colour = Theme::tertiary.resolve(this);
    return colour;
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(textColour());
    if (m_style == Style::Link) {
        painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, text());
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        // Link has already halved its alpha while down, so a pressed Link is dimmed by that alone
        // and not by opacity.
        painter.setOpacity(isDown() ? 0.6 : 1);
        painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
    if (hasFocus())
        paintFocus(painter);
}

void TextButton::paintFocus(QPainter &painter) const
{
    if (m_style == Style::Link) {
        painter.setPen(QPen(Theme::accent.resolve(this), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setPen(QPen(Theme::accent.withOpacity(0.6).resolve(this), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel pen is centred one pixel in, so the ring stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

#include "moc_TextButton.cpp"

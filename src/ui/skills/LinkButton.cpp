/*
 * A QAbstractButton that paints only its text: in the accent colour, dimmed while pressed, or in
 * the tertiary colour when disabled, plus a dotted rectangle while it has focus. It takes focus
 * only by Tab.
 */
#include "ui/skills/LinkButton.h"

#include "ui/kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

LinkButton::LinkButton(const QFont &font, QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Two extra pixels each way leave room for the one-pixel inset the text is drawn in.
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor color = Theme::accent.resolve(this);
    // Pressed is checked first and halves the accent's alpha; a disabled button that is not
    // pressed uses the tertiary colour instead.
    if (isDown())
        color.setAlphaF(color.alphaF() * 0.5);
    else if (!isEnabled())
        color = Theme::tertiary.resolve(this);
    painter.setPen(color);
    painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        // The focus rectangle is inset by one pixel on the right and bottom so all four lines fall
        // inside the widget.
        painter.setPen(QPen(Theme::accent.resolve(this), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

/*
 * Shows a QLabel's plain text but paints it itself, taking the pen from a DynamicColor resolved at
 * each paint, so setColor or a new appearance shows at the next repaint.
 */
#include "ui/settings/FormText.h"

#include <QPainter>

FormText::FormText(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
    : QLabel(parent)
    , m_color(color)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setText(text);
}

void FormText::setColor(DynamicColor color)
{
    m_color = color;
    update();
}

void FormText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.resolve(this));
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    // Unwrapped text that is too wide ends in an ellipsis at the contents width.
    const QString shown =
        wordWrap() ? text()
                   : fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    painter.drawText(contentsRect(), flags, shown);
}

/*
 * Keeps a plain-text label's WindowText in its theme colour: construction and setColor apply it at
 * once, and each palette change resolves it again, so a switch of appearance recolours the label.
 */
#include "ui/onboarding/ThemedLabel.h"

#include <QEvent>

ThemedLabel::ThemedLabel(const QString &text, const QFont &font, DynamicColor color,
                         QWidget *parent)
    : QLabel(text, parent)
    , m_color(color)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    applyColor();
}

void ThemedLabel::setColor(DynamicColor color)
{
    m_color = color;
    applyColor();
}

void ThemedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The base handler runs first, so the colour is resolved against the palette that just
    // arrived.
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

void ThemedLabel::applyColor()
{
    // Setting the palette sends another change; an unchanged colour ends it there.
    const QColor wanted = m_color.resolve(palette());
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, wanted);
    setPalette(tinted);
}

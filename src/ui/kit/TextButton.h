#pragma once

#include "ui/kit/DynamicColor.h"

#include <QAbstractButton>

// A borderless button that is just its text, in a theme colour that follows the appearance,
// dimmed while pressed.
class TextButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style {
        // Tight on its text; a soft accent ring shows keyboard focus.
        Quiet,
        // A pixel of room on every side, grey while disabled; a dotted frame shows keyboard
        // focus.
        Link,
    };

    TextButton(const QString &text, const QFont &font, DynamicColor colour, Style style,
               QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor textColour() const;
    void paintFocus(QPainter &painter) const;

    DynamicColor m_colour;
    Style m_style;
};

#pragma once

#include "ui/kit/DynamicColor.h"

#include <QLabel>

// A plain-text label in a theme colour that follows the appearance. Outside text (an
// address, a site) is never read as markup.
class ThemedLabel : public QLabel
{
    Q_OBJECT

public:
    ThemedLabel(const QString &text, const QFont &font, DynamicColor color,
                QWidget *parent = nullptr);

    void setColor(DynamicColor color);
    DynamicColor color() const { return m_color; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    DynamicColor m_color;
};

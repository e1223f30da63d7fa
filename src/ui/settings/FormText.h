#pragma once

#include "ui/kit/DynamicColor.h"

#include <QLabel>

// Plain text in a theme colour resolved when drawn, so it follows the appearance. Outside
// text (sites, addresses, application names) is never read as markup.
class FormText : public QLabel
{
    Q_OBJECT

public:
    FormText(const QString &text, const QFont &font, DynamicColor color, QWidget *parent = nullptr);

    void setColor(DynamicColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_color;
};

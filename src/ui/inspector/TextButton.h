#pragma once

#include "ui/kit/DynamicColor.h"

#include <QAbstractButton>

// A borderless button that is just its text, in a theme colour that follows the appearance.
class TextButton : public QAbstractButton
{
    Q_OBJECT

public:
    TextButton(const QString &text, const QFont &font, DynamicColor colour,
               QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_colour;
};

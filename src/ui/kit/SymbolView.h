#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// One symbol of the icon table in a theme colour, in a square of the given side.
class SymbolView : public QWidget
{
public:
    SymbolView(const QString &symbol, int side, DynamicColor color, QWidget *parent = nullptr);

    void setColor(DynamicColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    DynamicColor m_color;
};

#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// One symbol of the icon table in a theme colour, in a square of the given side.
class TintedSymbol : public QWidget
{
    Q_OBJECT

public:
    TintedSymbol(const QString &symbol, int side, DynamicColor color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    DynamicColor m_color;
};

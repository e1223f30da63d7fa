#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// A thin full-width bar in a theme colour, resolved when painted so that it follows the
// appearance: the title's red rule and the dividers between colour rows.
class RuleBar : public QWidget
{
    Q_OBJECT

public:
    RuleBar(DynamicColor colour, qreal thickness, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_colour;
    qreal m_thickness;
};

#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// A plain widget on a rounded ground of a theme colour; its layout holds the content.
class RoundedPanel : public QWidget
{
public:
    RoundedPanel(DynamicColor ground, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_ground;
    qreal m_radius;
};

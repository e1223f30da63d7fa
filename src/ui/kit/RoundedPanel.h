#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// A plain widget on a rounded ground of a theme colour: a plate whose layout the owner
// fills, or a panel around one widget with room on every side.
class RoundedPanel : public QWidget
{
public:
    RoundedPanel(DynamicColor ground, qreal radius, QWidget *parent = nullptr);
    // Takes the content in, padding away from each edge.
    RoundedPanel(DynamicColor ground, qreal radius, QWidget *content, int padding,
                 QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_ground;
    qreal m_radius;
};

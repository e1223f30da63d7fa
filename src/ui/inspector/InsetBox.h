#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// A faint rounded panel that holds one widget with a margin of 12 on every side.
class InsetBox : public QWidget
{
    Q_OBJECT

public:
    static constexpr int inset = 12;
    static constexpr qreal radius = 10;

    InsetBox(QWidget *content, DynamicColor fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_fill;
};

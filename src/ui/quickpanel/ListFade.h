#pragma once

#include <QWidget>

// The bottom edge of the panel's list: a gradient from clear to the drawer's colour, so the
// last rows fade out without a graphics effect. Clicks pass through it.
class ListFade : public QWidget
{
public:
    explicit ListFade(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

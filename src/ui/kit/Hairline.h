#pragma once

#include <QWidget>

// A one-pixel divider in the separator colour, inset from the leading edge.
class Hairline : public QWidget
{
public:
    explicit Hairline(int inset = 0, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_inset;
};

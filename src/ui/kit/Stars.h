#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// A five-star rating on a card: dark stars up to the value, pale ones after it.
class Stars : public QWidget
{
    Q_OBJECT

public:
    static constexpr int count = 5;
    static constexpr qreal side = 10.5;
    static constexpr qreal spacing = 2;

    explicit Stars(int value, QWidget *parent = nullptr);

    void setValue(int value);
    int value() const { return m_value; }

    // Star `index` (0 to 4) of a rating.
    static DynamicColor colorOf(int index, int value);
    static void paint(QPainter &painter, QPointF topLeft, int value, Appearance appearance);
    // "3 of 5 stars", the number as given.
    static QString accessibleLabel(int value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value;
};

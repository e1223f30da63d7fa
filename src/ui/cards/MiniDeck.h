#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// A little picture of three index cards fanned out, the front one ruled.
class MiniDeck : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize size{72, 62};

    explicit MiniDeck(QWidget *parent = nullptr);

    // Draws the deck from the top-left corner of its frame.
    static void paint(QPainter &painter, QPointF topLeft, Appearance appearance);

    QSize sizeHint() const override { return size; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include <QWidget>

// The cross-hatch on the back of a face-down card: 45-degree lines 6 apart both ways.
class FaceDownPattern : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal spacing = 6;

    explicit FaceDownPattern(QWidget *parent = nullptr);

    static void paint(QPainter &painter, const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;
};

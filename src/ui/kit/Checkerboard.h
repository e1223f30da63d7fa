#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

class QPainter;

// The grey checks drawn behind a translucent colour, so that its transparency shows.
class Checkerboard : public QWidget
{
public:
    explicit Checkerboard(QWidget *parent = nullptr);

    static constexpr qreal cell = 5;

    // The filled cells of an area of this size, the top-left one first; none when it has no
    // width or height.
    static QList<QRectF> filledCells(const QSizeF &size);
    // Fills the cells of rect in the desktop's grey at 30 % opacity for this palette.
    static void paint(QPainter &painter, const QRectF &rect, const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include <QWidget>

class Breathing;
class BreathingTicker;

// A grey pulsing line that holds the place of a text not there yet.
class SkeletonLine : public QWidget
{
    Q_OBJECT

public:
    explicit SkeletonLine(qreal width, QWidget *parent = nullptr,
                          BreathingTicker *ticker = nullptr);

    QSize sizeHint() const override;

    // The line alone, centred in the rectangle, for pieces that draw it themselves.
    static void paintLine(QPainter &painter, const QRectF &rect, qreal width,
                          const QPalette &palette, qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_width;
    Breathing *m_breathing;
};

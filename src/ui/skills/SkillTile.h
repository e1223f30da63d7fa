#pragma once

#include <QWidget>

// The skills symbol in white on the Skills shelf's tint, a rounded square.
class SkillTile : public QWidget
{
    Q_OBJECT

public:
    SkillTile(int side, qreal radius, int symbolSize, QWidget *parent = nullptr);

    static void paint(QPainter &painter, const QRectF &rect, qreal radius, qreal symbolSize,
                      const QWidget *surface);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    int m_symbolSize;
};

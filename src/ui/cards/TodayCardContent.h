#pragma once

#include <QWidget>

class TodayCard;

// The inside of the daily card: draws its record and turns a press and release on one row
// into one open.
class TodayCardContent : public QWidget
{
    Q_OBJECT

public:
    explicit TodayCardContent(TodayCard &card);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<qsizetype> rowAt(QPointF point) const;

    TodayCard &m_card;
    std::optional<qsizetype> m_pressed;
};

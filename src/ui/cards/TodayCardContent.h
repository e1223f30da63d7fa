#pragma once

#include <QWidget>

class TodayCard;

// The inside of the daily card: draws its record and turns a press and release on one row
// into one open. The keyboard walks the rows with the arrow keys and opens one with Return
// or Space.
class TodayCardContent : public QWidget
{
    Q_OBJECT

public:
    explicit TodayCardContent(TodayCard &card);

    // Takes focus only while there is a row to open.
    void rowsChanged();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::optional<qsizetype> rowAt(QPointF point) const;

    TodayCard &m_card;
    std::optional<qsizetype> m_pressed;
    std::optional<qsizetype> m_focused;
};

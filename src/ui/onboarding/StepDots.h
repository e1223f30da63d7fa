#pragma once

#include <QWidget>

// A row of dots, one per step, the current one in ink and the others faint.
class StepDots : public QWidget
{
    Q_OBJECT

public:
    StepDots(int count, QWidget *parent = nullptr);

    void setCurrent(int current, const QString &description);
    int current() const { return m_current; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    int m_current = 0;
};

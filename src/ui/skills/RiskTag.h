#pragma once

#include <QWidget>

// One risk of a skill, as a small orange capsule.
class RiskTag : public QWidget
{
    Q_OBJECT

public:
    explicit RiskTag(const QString &label, QWidget *parent = nullptr);

    const QString &label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
};

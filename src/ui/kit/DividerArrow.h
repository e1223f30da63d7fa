#pragma once

#include <QAbstractButton>

// A round arrow button that lies over the ends of the divider strip.
class DividerArrow : public QAbstractButton
{
    Q_OBJECT

public:
    // symbol is "chevron.left" or "chevron.right".
    DividerArrow(const QString &symbol, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

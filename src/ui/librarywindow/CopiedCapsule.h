#pragma once

#include <QWidget>

// "Copied" with a check mark on a translucent capsule, laid over the pulled card after the
// clip was put on the clipboard. Passes every click through.
class CopiedCapsule : public QWidget
{
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 8;
    static constexpr int symbolSide = 13;
    static constexpr int spacing = 6;

    explicit CopiedCapsule(QWidget *parent = nullptr);

    static QString text();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

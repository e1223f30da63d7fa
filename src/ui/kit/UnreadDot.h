#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// The accent dot of an unread link.
class UnreadDot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 8;

    explicit UnreadDot(QWidget *parent = nullptr);

    static void paint(QPainter &painter, const QRectF &bounds, Appearance appearance);
    // "Unread", for the widget and for rows that draw the dot themselves.
    static QString accessibleLabel();

protected:
    void paintEvent(QPaintEvent *event) override;
};

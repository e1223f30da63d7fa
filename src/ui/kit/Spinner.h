#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

class QTimer;

// An indeterminate spinner: an arc turning once a second while the spinner is shown.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int smallSide = 14;
    static constexpr int frameMs = 33;

    explicit Spinner(int side = smallSide, QWidget *parent = nullptr);

    // Draws the spinner in rect at the turn given in milliseconds, so that painted rows can
    // show one too.
    static void paint(QPainter &painter, const QRectF &rect, qint64 turnMs, const QColor &color);
    // The turn of every spinner now: they all move together.
    static qint64 turnNow();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
};

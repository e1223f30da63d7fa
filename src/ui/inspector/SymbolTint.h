#pragma once

#include "ui/kit/DynamicColor.h"

#include <QObject>
#include <QPixmap>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

// A symbol on a label or a button in a theme colour, drawn again whenever the widget's
// palette changes, so that it follows a switch between light and dark, and when it is to be
// painted at another pixel ratio than it was drawn for.
class SymbolTint : public QObject
{
    Q_OBJECT

public:
    static void onLabel(QLabel *label, const QString &symbol, int side, DynamicColor colour);
    static void onButton(QAbstractButton *button, const QString &symbol, int side,
                         DynamicColor colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SymbolTint(QWidget *target, const QString &symbol, int side, DynamicColor colour,
               std::function<void(const QPixmap &)> place);
    void draw();

    QWidget *m_target;
    QString m_symbol;
    int m_side;
    DynamicColor m_colour;
    qreal m_ratio = 0;
    std::function<void(const QPixmap &)> m_place;
};

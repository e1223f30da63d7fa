#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// The heading of a group of cards: an optional symbol and a title, in the secondary ink.
class GuideLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal leading = 2;
    static constexpr qreal spacing = 6;
    static constexpr qreal symbolSide = 11;

    explicit GuideLabel(const QString &title, const QString &symbol = {},
                        QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setSymbol(const QString &symbol);

    // Draws the label on the middle of rect, the title cut at the tail to fit.
    static void paint(QPainter &painter, const QRectF &rect, const QString &title,
                      const QString &symbol, Appearance appearance);
    static QSizeF idealSize(const QString &title, const QString &symbol);
    static QFont titleFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_symbol;
};

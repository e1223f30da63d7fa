#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

// Places its items left to right in their natural sizes and starts a new line when the
// next would not fit, like words in a paragraph; each item is centred in its line's
// height. The height it asks for a width is the height its placement uses. An item wider
// than the width given has a line of its own and is cut to its width; the layout never asks
// for more width than it is given.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    struct Arrangement
    {
        QList<QRectF> frames;
        QSizeF size;
    };

    explicit FlowLayout(qreal spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    // Which items share a line: an item starts a new line when the line holds one already
    // and the item would pass the width by more than half a point.
    static QList<QList<int>> lines(const QList<QSizeF> &sizes, qreal width, qreal spacing);
    // The frames of items of these sizes from (0, 0), and the size they take; no frame is
    // wider than a finite width asked for.
    static Arrangement arrange(const QList<QSizeF> &sizes, qreal width, qreal spacing);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSizeF> itemSizes() const;
    QSizeF contentSize(qreal width) const;

    qreal m_spacing;
    QList<QLayoutItem *> m_items;
};

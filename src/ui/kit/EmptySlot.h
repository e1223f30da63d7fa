#pragma once

#include "ui/kit/DynamicColor.h"

#include <QList>
#include <QWidget>

class ActionButton;

// The panel a list shows when it has nothing to show: a symbol over a title, a line or two
// of explanation and a row of quiet buttons, on a dashed pressboard panel.
class EmptySlot : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal maximumPanelWidth = 360;
    static constexpr qreal margin = 24;
    static constexpr qreal horizontalPadding = 24;
    static constexpr qreal verticalPadding = 26;
    static constexpr qreal spacing = 10;
    static constexpr qreal labelSpacing = 8;
    static constexpr qreal symbolSide = 22;
    static constexpr qreal actionSpacing = 8;
    static constexpr qreal cornerRadius = 10;

    // Where each part of the panel goes; actions is empty when there are none.
    struct Geometry
    {
        QRectF panel;
        QRectF symbol;
        QRectF title;
        QRectF description;
        QRectF actions;
    };

    EmptySlot(const QString &symbol, const QString &title, const QString &description,
              QWidget *parent = nullptr);

    // Adds a quiet button to the row of actions.
    ActionButton *addAction(const QString &text);
    const QList<ActionButton *> &actions() const { return m_actions; }

    // The panel centred in `available` (less the margin), as wide as allowed.
    static Geometry geometry(const QRectF &available, const QString &title,
                             const QString &description, QSizeF actions);
    // Draws the panel, its symbol, title and description; the caller puts its buttons in
    // Geometry::actions.
    static Geometry paint(QPainter &painter, const QRectF &available, const QString &symbol,
                          const QString &title, const QString &description, QSizeF actions,
                          Appearance appearance);
    static QFont titleFont();

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSizeF actionsSize() const;
    void placeActions();

    QString m_symbol;
    QString m_title;
    QString m_description;
    QList<ActionButton *> m_actions;
};

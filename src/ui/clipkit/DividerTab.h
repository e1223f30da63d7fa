#pragma once

#include "ui/clipkit/DividerTabs.h"

#include <QAbstractButton>

// One tab of the divider strip: title, count and unread dot on a tab with rounded top
// corners and a coloured cap; the selected tab is paper, taller and bolder.
class DividerTab : public QAbstractButton
{
    Q_OBJECT

public:
    DividerTab(const DividerTabs::Item &item, qreal height, qreal fontSize,
               QWidget *parent = nullptr);

    const DividerTabs::Item &item() const;
    void setSelected(bool selected);
    bool isSelected() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    QFont countFont() const;
    QString countText() const;
    void paintBackground(QPainter &painter, Appearance appearance) const;
    void paintLabel(QPainter &painter, Appearance appearance) const;

    DividerTabs::Item m_item;
    qreal m_height;
    qreal m_fontSize;
    bool m_selected = false;
};

#pragma once

#include "ui/clipkit/DividerTabs.h"
#include "ui/kit/DynamicColor.h"

#include <QAbstractButton>

class QVariantAnimation;

// One tab of the divider strip: title, count and unread dot on a tab with rounded top
// corners and a coloured cap; the selected tab is paper, taller and bolder, and rises to it
// (or sinks back) on the settling spring.
class DividerTab : public QAbstractButton
{
    Q_OBJECT

public:
    DividerTab(const DividerTabs::Item &item, qreal height, qreal fontSize,
               QWidget *parent = nullptr);

    const DividerTabs::Item &item() const;
    void setSelected(bool selected, bool animated = false);
    bool isSelected() const;
    // How far the tab has risen towards its selected look, 0 to 1.
    qreal raise() const { return m_raise; }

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
    QVariantAnimation *m_raiseAnimation;
    bool m_selected = false;
    qreal m_raise = 0;
};

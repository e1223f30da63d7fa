#pragma once

#include "library/LibraryScope.h"
#include "ui/clipkit/model/DividerTabItems.h"

#include <QList>
#include <QWidget>

#include <optional>

class DividerArrow;
class DividerTab;
class QHBoxLayout;
class QScrollArea;
class QPropertyAnimation;

// The row of scope tabs drawn like the tabs of card-file dividers, each with a coloured
// cap, an optional count and an optional unread dot; the selected one stands raised. When
// the tabs are wider than the strip it scrolls sideways and shows two round arrows.
class DividerTabs : public QWidget
{
    Q_OBJECT

public:
    using Item = DividerTabItem;

    DividerTabs(qreal height, qreal fontSize, QWidget *parent = nullptr);

    void setItems(const QList<Item> &items, const QList<Item> &trailing = {});
    LibraryScope selection() const;
    void setSelection(const LibraryScope &scope);
    void setReduceMotion(bool reduce);

    // Whether the arrows show: both, while the tabs overflow by more than a pixel.
    bool arrowsShown() const;
    bool leadingArrowShown() const;
    bool trailingArrowShown() const;
    // The tab of a scope, or null; for hosts and tests that reach a tab directly.
    QWidget *tab(const LibraryScope &scope) const;
    QScrollArea *scrollArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectionChanged(const LibraryScope &scope);
    // A click on the tab already selected, which stays selected: hosts may start it over.
    void selectedTabClicked(const LibraryScope &scope);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void select(const LibraryScope &scope);
    void refreshArrows();
    void placeOverlays();
    void scrollToShow(const QWidget *tab, bool animated);
    void scrollTo(int value, bool animated);
    void scrollToEdge(bool leading);

    qreal m_height;
    qreal m_fontSize;
    bool m_reduceMotion = false;
    QList<Item> m_items;
    QList<Item> m_trailing;
    LibraryScope m_selection = LibraryScope::all();
    QScrollArea *m_scroll;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    QList<DividerTab *> m_tabs;
    DividerArrow *m_leadingArrow;
    DividerArrow *m_trailingArrow;
    QWidget *m_rule;
    QPropertyAnimation *m_scrollAnimation;
};

/*
 * The strip keeps its tabs in a row widget inside a scroll area with no scroll bars, and floats
 * two arrows and a bottom rule over it as sibling widgets. setItems rebuilds the tabs from the
 * item lists; a tab click goes through select and setSelection, which restyle every tab, scroll
 * the chosen one into view and emit selectionChanged. Arrow visibility is worked out again from
 * the row's minimum width against the viewport's width whenever either may have changed: row
 * layout requests, viewport resizes, scroll range changes and resizes of the strip. All horizontal
 * scrolling goes through one property animation on the scroll bar's value, so each new scroll
 * stops the one before.
 */
#include "ui/clipkit/DividerTabs.h"

#include "ui/clipkit/DividerTab.h"
#include "ui/kit/DividerArrow.h"
#include "ui/kit/Spring.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Horizontal margins around the row of tabs, inside the scrolled content.
constexpr int rowPadding = 16;
constexpr int tabSpacing = 3;
// Room before the trailing tabs, added only when there are trailing items.
constexpr int trailingGap = 24;
// Extra height over the tabs in both size hints: a tab height of 27.5 gives a strip ceil(27.5) + 4
// = 32 tall.
constexpr int lift = 4;
// Arrows show only when the tabs overflow by more than this.
constexpr int fitTolerance = 1;

// Draws the thin line along the strip's bottom edge, over the tabs.
class BottomRule : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // placeOverlays keeps this widget one pixel tall along the bottom edge and raises it over
        // the scroll area.
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 20));
    }
};

} // namespace

DividerTabs::DividerTabs(qreal height, qreal fontSize, QWidget *parent)
    : QWidget(parent)
    , m_height(height)
    , m_fontSize(fontSize)
    , m_scroll(new QScrollArea(this))
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
    , m_leadingArrow(new DividerArrow(SymbolName("chevron.left"), this))
    , m_trailingArrow(new DividerArrow(SymbolName("chevron.right"), this))
    , m_rule(new BottomRule(this))
    , m_scrollAnimation(new QPropertyAnimation(m_scroll->horizontalScrollBar(), "value", this))
{
    // Fixed vertically, since both size hints give the same height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_rowLayout->setContentsMargins(rowPadding, 0, rowPadding, 0);
    m_rowLayout->setSpacing(tabSpacing);
    m_row->setAutoFillBackground(false);
    // A LayoutRequest on the row means the tabs' widths may have changed, so eventFilter refreshes
    // the arrows.
    m_row->installEventFilter(this);
    // The visible width is known only once the scroll area is laid out, at its first show.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row widens to fill the viewport, and the trailing stretch takes the slack; only when its
    // minimum width exceeds the viewport does the scroll range open.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_row);
    // The rule lies over the tabs, so it lets clicks through to them.
    m_rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scrollAnimation->setEasingCurve(springCurve<Theme::Motion::settle>());
    m_scrollAnimation->setDuration(springDurationMs<Theme::Motion::settle>());
    // Each arrow jumps straight to its end without animation.
    connect(m_leadingArrow, &QAbstractButton::clicked, this, [this] { scrollToEdge(true); });
    connect(m_trailingArrow, &QAbstractButton::clicked, this, [this] { scrollToEdge(false); });
    // A new scroll range means the content or viewport width changed.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &DividerTabs::refreshArrows);
    // Sets the arrows' first state; while the viewport has no width they stay hidden.
    refreshArrows();
}

void DividerTabs::setItems(const QList<Item> &items, const QList<Item> &trailing)
{
    // Equal lists change nothing, so the tabs are not rebuilt and keep their state and animations.
    if (items == m_items && trailing == m_trailing)
        return;
    const auto scopesOf = [](const QList<Item> &list) {
        QList<LibraryScope> scopes;
        for (const Item &item : list)
            scopes.append(item.scope);
        return scopes;
    };
    // Only a change in which scopes show, or their order, moves the scroll; new titles or counts
    // alone keep the position.
    const bool scopesChanged = scopesOf(items) != scopesOf(m_items);
    m_items = items;
    m_trailing = trailing;
    rebuild();
    // Does nothing if the selected scope has no tab in the new lists; m_selection is kept either
    // way.
    if (scopesChanged)
        scrollToShow(tab(m_selection), false);
}

void DividerTabs::rebuild()
{
    // Later, not now: the rebuild may come from inside a tab's own click.
    for (DividerTab *old : std::as_const(m_tabs)) {
        // Hidden at once so the old tab stops painting and taking clicks before it is deleted.
        old->hide();
        old->deleteLater();
    }
    m_tabs.clear();
    // Deleting a layout item frees the wrapper, spacer or stretch, not the widget; the tabs are
    // dealt with above.
    while (QLayoutItem *item = m_rowLayout->takeAt(0))
        delete item;
    const auto addTab = [this](const Item &item) {
        auto *tab = new DividerTab(item, m_height, m_fontSize, m_row);
        tab->setSelected(item.scope == m_selection);
        connect(tab, &QAbstractButton::clicked, this,
                [this, scope = item.scope] { select(scope); });
        // Bottom aligned, so a taller selected tab grows upward from the shared baseline.
        m_rowLayout->addWidget(tab, 0, Qt::AlignBottom);
        m_tabs.append(tab);
    };
    for (const Item &item : std::as_const(m_items))
        addTab(item);
    if (!m_trailing.isEmpty()) {
        m_rowLayout->addSpacerItem(
            new QSpacerItem(trailingGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        for (const Item &item : std::as_const(m_trailing))
            addTab(item);
    }
    // Pushes the tabs to the leading side while they fit.
    m_rowLayout->addStretch(1);
    // Gives the row its new size now rather than at the next layout pass.
    m_row->adjustSize();
    refreshArrows();
}

LibraryScope DividerTabs::selection() const
{
    return m_selection;
}

void DividerTabs::setSelection(const LibraryScope &scope)
{
    // Selecting the current scope again emits nothing.
    if (scope == m_selection)
        return;
    m_selection = scope;
    for (DividerTab *tab : std::as_const(m_tabs))
        tab->setSelected(tab->item().scope == scope, !m_reduceMotion);
    // The selected tab's size changes, so the row is resized before scrollToShow reads the tabs'
    // geometry.
    m_row->adjustSize();
    scrollToShow(tab(scope), !m_reduceMotion);
    // Emitted even when the scope has no tab.
    emit selectionChanged(scope);
}

void DividerTabs::select(const LibraryScope &scope)
{
    // A click on the selected tab leaves it selected.
    if (scope == m_selection) {
        if (QWidget *current = tab(scope))
            static_cast<DividerTab *>(current)->setSelected(true);
        emit selectedTabClicked(scope);
        return;
    }
    setSelection(scope);
}

void DividerTabs::setReduceMotion(bool reduce)
{
    // Applies from the next selection; a running animation is not stopped.
    m_reduceMotion = reduce;
}

bool DividerTabs::arrowsShown() const
{
    return leadingArrowShown() || trailingArrowShown();
}

bool DividerTabs::leadingArrowShown() const
{
    // isHidden rather than isVisible, so the answer does not depend on whether the strip itself is
    // shown.
    return !m_leadingArrow->isHidden();
}

bool DividerTabs::trailingArrowShown() const
{
    return !m_trailingArrow->isHidden();
}

QWidget *DividerTabs::tab(const LibraryScope &scope) const
{
    for (DividerTab *tab : m_tabs) {
        if (tab->item().scope == scope)
            return tab;
    }
    return nullptr;
}

QScrollArea *DividerTabs::scrollArea() const
{
    return m_scroll;
}

QSize DividerTabs::sizeHint() const
{
    // The preferred width holds every tab with its padding and gaps; the minimum of 0 lets the
    // strip shrink below that, which is what makes it scroll.
    return QSize(m_row->minimumSizeHint().width(), qCeil(m_height) + lift);
}

QSize DividerTabs::minimumSizeHint() const
{
    return QSize(0, qCeil(m_height) + lift);
}

void DividerTabs::resizeEvent(QResizeEvent *)
{
    // The scroll area fills the whole strip; the arrows float over its ends instead of taking
    // room.
    m_scroll->setGeometry(rect());
    placeOverlays();
    refreshArrows();
}

void DividerTabs::showEvent(QShowEvent *)
{
    // Each time the strip is shown it jumps to the selected tab without animation.
    scrollToShow(tab(m_selection), false);
}

bool DividerTabs::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_row && event->type() == QEvent::LayoutRequest) ||
        (watched == m_scroll->viewport() && event->type() == QEvent::Resize))
        refreshArrows();
    return QWidget::eventFilter(watched, event);
}

void DividerTabs::refreshArrows()
{
    const int content = m_row->minimumSizeHint().width();
    const int visible = m_scroll->viewport()->width();
    // A viewport of no width is not laid out yet and shows no arrows. Content 501 wide in a 500
    // viewport stays arrowless; 502 shows both.
    const bool overflows = visible > 0 && content > visible + fitTolerance;
    m_leadingArrow->setVisible(overflows);
    m_trailingArrow->setVisible(overflows);
}

void DividerTabs::placeOverlays()
{
    const QSize arrow = m_leadingArrow->sizeHint();
    // Centred vertically, rounding down: a strip 32 tall and an arrow 24 tall give top 4.
    const int top = (height() - arrow.height()) / 2;
    m_leadingArrow->setGeometry(QRect(QPoint(0, top), arrow));
    m_trailingArrow->setGeometry(QRect(QPoint(width() - arrow.width(), top), arrow));
    m_rule->setGeometry(0, height() - 1, width(), 1);
    // Raised on every resize so the overlays stay above the scroll area, which is also a child of
    // the strip.
    m_leadingArrow->raise();
    m_trailingArrow->raise();
    m_rule->raise();
}

void DividerTabs::scrollToShow(const QWidget *tab, bool animated)
{
    if (!tab)
        return;
    // Activating the layout gives the tab its current geometry before it is measured.
    m_row->layout()->activate();
    const QScrollBar *bar = m_scroll->horizontalScrollBar();
    const int visible = m_scroll->viewport()->width();
    // While a scroll runs the bar sits partway, so the distance is measured from where it will
    // end; otherwise a second call could retarget away from a scroll already on its way.
    const int current = m_scrollAnimation->state() == QAbstractAnimation::Running
                            ? m_scrollAnimation->endValue().toInt()
                            : bar->value();
    int target = current;
    // Scrolls as little as possible: to the tab's left edge if it starts left of view, else so its
    // right edge meets the view's. View 300 wide at 100 and a tab spanning 380 to 459 give 460 -
    // 300 = 160.
    if (tab->geometry().left() < current)
        target = tab->geometry().left();
    else if (tab->geometry().right() + 1 > current + visible)
        target = tab->geometry().right() + 1 - visible;
    scrollTo(target, animated);
}

void DividerTabs::scrollToEdge(bool leading)
{
    if (m_tabs.isEmpty())
        return;
    // The end tab stands right at the strip's edge, past the row's padding.
    m_row->layout()->activate();
    const QRect end = (leading ? m_tabs.first() : m_tabs.last())->geometry();
    // right() + 1 is the exclusive right edge, so the last tab ends flush with the viewport.
    scrollTo(leading ? end.left() : end.right() + 1 - m_scroll->viewport()->width(), false);
}

void DividerTabs::scrollTo(int value, bool animated)
{
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    // Clamped to the range, so no scroll overshoots; with no overflow the range is 0 to 0.
    const int target = std::clamp(value, bar->minimum(), bar->maximum());
    // Stopped first so the new target wins over a running scroll.
    m_scrollAnimation->stop();
    // A target equal to the current value is set directly, as an animation would have nothing to
    // move.
    if (!animated || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    // Starts from where the bar is now, so an interrupted scroll carries on without a jump.
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

#include "moc_DividerTabs.cpp"

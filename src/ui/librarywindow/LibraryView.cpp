/*
 * Builds and lays out the library window's content: the state and action runner, scope tabs, grid
 * and sliding side column, and the toolbar with subtitle, Filter menu and search field plus the
 * suggestions panel placed over the window. The constructor wires list, reader and state signals
 * to refreshTabs, refreshSubtitle and placeColumns. placeColumns sets the tabs, grid and the side
 * column's resting left edge, then drives a spring whose moves call placeSide to slide and fade
 * the column. The toolbar is made without a parent and the suggestions panel is parented to the
 * window, so the destructor deletes both itself.
 */
#include "ui/librarywindow/LibraryView.h"

#include "library/ImageFolder.h"
#include "library/LibraryEdits.h"
#include "library/LibraryLists.h"
#include "present/SourceName.h"
#include "present/Vocabulary.h"
#include "ui/clipkit/DividerTabs.h"
#include "ui/kit/AppearanceHook.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/librarywindow/ClipGridView.h"
#include "ui/librarywindow/KeyboardHome.h"
#include "ui/librarywindow/SearchSuggestionsView.h"
#include "ui/librarywindow/SideColumn.h"
#include "ui/librarywindow/SpringMotion.h"
#include "ui/librarywindow/TokenSearchField.h"
#include "ui/librarywindow/model/ClipActionRunner.h"
#include "ui/librarywindow/model/LibraryViewState.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Pixel side of the toolbar and filter menu symbols.
constexpr int symbolSide = 16;

QIcon symbolIcon(const QString &name, const QWidget *widget)
{
    // Drawn in ink2 as resolved for the widget's current appearance, at its device pixel ratio so
    // the symbol stays sharp on high-density screens.
    return QIcon(Symbols::pixmap(name, symbolSide, Theme::ink2.resolve(widget),
                                 widget->devicePixelRatioF()));
}

} // namespace

LibraryView::LibraryView(Services services, QWidget *window, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_window(window)
    , m_state(new LibraryViewState(m_services.model, m_services.parts, m_services.settings,
                                   m_services.kit.display.sourceNames, this))
    , m_runner(new ClipActionRunner(
          ClipActionRunner::Services{
              .state = *m_state,
              .clipboard = m_services.clipboard,
              .opener = m_services.opener,
              .revealer = m_services.revealer,
              .clock = m_services.clock,
              .onActivate = m_services.onActivate,
              .onInstallSkill = m_services.onInstallSkill,
              .openReader = m_services.openReader,
          },
          this))
    , m_tabs(new DividerTabs(tabsHeight, tabsFontSize, this))
{
    m_state->start();
    const QString images = m_services.parts.images.path();
    // Falls back to the shared ticker when the host passes none.
    const BreathingTicker &ticker =
        m_services.ticker ? *m_services.ticker : BreathingTicker::shared();
    m_grid = new ClipGridView(*m_state, *m_runner, m_services.kit, ticker, images, this);
    m_side = new SideColumn(*m_state, *m_runner, m_services.kit, ticker, images, this);
    // Starts at 1 when a side column is already wanted and 0 when not, so the first layout shows
    // it settled.
    m_sideMotion = new SpringMotion(m_services.kit.clock, ticker, m_state->hasSide() ? 1 : 0, this);
    connect(m_sideMotion, &SpringMotion::moved, this, &LibraryView::placeSide);
    connect(m_sideMotion, &SpringMotion::arrived, this, [this] {
        // hasSide is checked again because a selection may come back while the column slides out;
        // only a column that is still unwanted is hidden and cleared.
        if (m_sideMotion->target() == 0 && !m_state->hasSide()) {
            m_side->hide();
            m_side->clear();
        }
    });
    buildToolBar();
    // Parented to the view, so the application-wide focus handling stops when the view is
    // destroyed.
    new KeyboardHome(m_window, m_grid, this);
    // A topic added with Return: the next key acts on the grid again.
    connect(m_side, &SideColumn::typingDone, m_grid,
            [this] { m_grid->setFocus(Qt::OtherFocusReason); });

    // A tab choice sets the scope; scopeChanged then refreshes the tabs, subtitle and layout.
    connect(m_tabs, &DividerTabs::selectionChanged, m_state, &LibraryViewState::setScope);
    LibraryLists &lists = m_services.parts.lists;
    // While searching the tabs count the list's hits: they change when a filter's rows arrive,
    // once per keystroke, never first from the rows of the word before.
    StoreReader &reader = lists.reader();
    connect(&lists, &LibraryLists::countsChanged, this, &LibraryView::refreshTabs);
    connect(&reader, &StoreReader::rowsRead, this, &LibraryView::refreshTabs);
    connect(&reader, &StoreReader::readFailed, this, &LibraryView::refreshTabs);
    for (const auto signal : {&LibraryLists::clipsChanged, &LibraryLists::filterChanged})
        connect(&lists, signal, this, &LibraryView::refreshSubtitle);
    for (const auto signal :
         {&LibraryLists::clipsChanged, &LibraryLists::todayChanged, &LibraryLists::filterChanged})
        connect(&lists, signal, this, &LibraryView::placeColumns);
    connect(m_state, &LibraryViewState::scopeChanged, this, [this] {
        refreshTabs();
        refreshSubtitle();
        placeColumns();
    });
    connect(m_state, &LibraryViewState::selectedChanged, this, &LibraryView::placeColumns);
    connect(m_state, &LibraryViewState::kindChanged, this, &LibraryView::refreshFilterIcon);
    refreshTabs();
    refreshSubtitle();
    // Focus given to the view lands on the grid.
    setFocusProxy(m_grid);
}

LibraryView::~LibraryView()
{
    // Neither the toolbar nor the suggestions panel is a child of the view; the guarded pointers
    // turn these deletes into no-ops if the window has destroyed them first.
    delete m_toolBar;
    delete m_suggestions;
}

void LibraryView::buildToolBar()
{
    // Made without a parent so the host can add it to the window.
    m_toolBar = new QToolBar(tr("Library"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->toggleViewAction()->setVisible(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    // Qt has no window subtitle: it leads the toolbar instead.
    m_subtitle = new QLabel(m_toolBar);
    QFont subtitleFont = Theme::font(Theme::TextStyle::Subheadline);
    subtitleFont.setWeight(QFont::DemiBold);
    m_subtitle->setFont(subtitleFont);
    m_subtitle->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(m_subtitle);
    // An expanding spacer pushes the Filter button and search field to the trailing end.
    auto *stretch = new QWidget(m_toolBar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(stretch);

    m_filter = new QToolButton(m_toolBar);
    m_filter->setText(tr("Filter"));
    m_filter->setToolTip(tr("Filter by type"));
    m_filter->setAccessibleName(tr("Filter"));
    m_filter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filter->setPopupMode(QToolButton::InstantPopup);
    m_filter->setAutoRaise(true);
    // The whole button opens the menu; no separate arrow. A style sheet keeps the palette it
    // was polished with: it is set again, with the icon, in each appearance.
    AppearanceHook::follow(this, [this] {
        m_filter->setStyleSheet(QString());
        m_filter->setStyleSheet(
            QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        refreshFilterIcon();
    });
    auto *menu = new QMenu(m_filter);
    // Rebuilt at each opening so its checks show the current kind and order.
    connect(menu, &QMenu::aboutToShow, this, &LibraryView::fillFilterMenu);
    // Queued so the pointer check runs once the menu has fully closed.
    connect(menu, &QMenu::aboutToHide, this, &LibraryView::settleFilterButton,
            Qt::QueuedConnection);
    m_filter->setMenu(menu);
    m_toolBar->addWidget(m_filter);

    // Parented to the window so it can lie over the grid, outside the toolbar.
    m_suggestions =
        new SearchSuggestionsView(m_state->search(), m_services.kit.display.sourceNames, m_window);
    m_suggestions->hide();
    m_field = new TokenSearchField(m_state->search(), *m_suggestions, m_toolBar);
    m_toolBar->addWidget(m_field);
    auto *trailing = new QWidget(m_toolBar);
    trailing->setFixedWidth(6);
    m_toolBar->addWidget(trailing);
    connect(m_field, &TokenSearchField::suggestionsWantedChanged, this,
            &LibraryView::placeSuggestions);
    for (const auto signal : {&SearchModel::textChanged, &SearchModel::tokensChanged,
                              &SearchModel::facetsChanged, &SearchModel::recentChanged})
        connect(&m_state->search(), signal, this, &LibraryView::placeSuggestions);
    // Window resizes move the suggestions panel.
    m_window->installEventFilter(this);

    // The desktop's key for finding takes the keyboard to the search field from anywhere in
    // the window, its text chosen so that typing replaces it.
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        m_field->lineEdit()->setFocus(Qt::ShortcutFocusReason);
        m_field->lineEdit()->selectAll();
    });
    addAction(find);
}

void LibraryView::fillFilterMenu()
{
    QMenu *menu = m_filter->menu();
    menu->clear();
    menu->addSection(tr("Type"));
    // The group keeps exactly one type checked; "All types" is checked when the kind is nullopt,
    // since the optionals are compared directly.
    auto *types = new QActionGroup(menu);
    const auto addType = [&](const QString &title, const QString &symbol,
                             std::optional<KindFilter> kind) {
        QAction *action = menu->addAction(title);
        if (!symbol.isEmpty())
            action->setIcon(symbolIcon(symbol, this));
        action->setCheckable(true);
        action->setChecked(m_state->kind() == kind);
        action->setActionGroup(types);
        connect(action, &QAction::triggered, m_state, [this, kind] { m_state->setKind(kind); });
    };
    addType(tr("All types"), {}, std::nullopt);
    for (const KindFilter kind : primaryKindFilters())
        addType(title(kind), symbol(kind), kind);

    // The Order section appears only while the scope is the Read collection.
    if (!(m_services.parts.lists.filter().scope ==
          LibraryFilter::Scope::collection(Collection::Read)))
        return;
    menu->addSection(tr("Order"));
    auto *orders = new QActionGroup(menu);
    const auto addOrder = [&](const QString &title, LibraryFilter::Sort sort) {
        QAction *action = menu->addAction(title);
        action->setCheckable(true);
        action->setChecked(m_services.parts.lists.readSort() == sort);
        action->setActionGroup(orders);
        connect(action, &QAction::triggered, &m_services.parts.lists,
                [this, sort] { m_services.parts.lists.setReadSort(sort); });
    };
    addOrder(tr("Newest First"), LibraryFilter::Sort::Newest);
    addOrder(tr("Best First"), LibraryFilter::Sort::Value);
}

// A menu closed away from its button leaves the button marked as under the pointer, so it
// kept its hover panel, drawn like a pressed button, until the pointer came back and left.
void LibraryView::settleFilterButton()
{
    // Still under the pointer: the hover look is right and stays.
    if (m_filter->rect().contains(m_filter->mapFromGlobal(QCursor::pos())))
        return;
    m_filter->setAttribute(Qt::WA_UnderMouse, false);
    m_filter->update();
}

void LibraryView::refreshFilterIcon()
{
    // The filled symbol marks that a type filter is set.
    m_filter->setIcon(symbolIcon(m_state->kind()
                                     ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                     : QStringLiteral("line.3.horizontal.decrease"),
                                 this));
}

void LibraryView::refreshTabs()
{
    const DividerTabItems::LibraryItems items = m_state->tabs();
    m_tabs->setItems(items.leading, items.trailing);
    m_tabs->setSelection(m_state->scope());
}

void LibraryView::refreshSubtitle()
{
    m_subtitle->setText(m_state->subtitle());
}

void LibraryView::placeColumns()
{
    // With tabsTopPadding 6 and a tabs hint of 30, the tabs cover y 6 to 36 and the grid starts at
    // 36.
    const int tabsBottom = tabsTopPadding + m_tabs->sizeHint().height();
    m_tabs->setGeometry(0, tabsTopPadding, width(), tabsBottom - tabsTopPadding);
    m_state->setAreaWidth(width());
    const int rowHeight = std::max(0, height() - tabsBottom);
    const bool side = m_state->hasSide();
    // The grid takes the room its columns leave over, so the side column stands against the
    // window's trailing edge rather than before an empty strip.
    const int grid =
        std::max(int(m_state->gridWidth()), width() - (side ? int(m_state->sideWidth()) : 0));
    m_grid->setGeometry(0, tabsBottom, grid, rowHeight);
    // A column on its way out keeps its place while the grid widens under it.
    if (side || !m_side->isVisible())
        m_sideLeft = grid;
    // A hidden view jumps straight to its end state rather than animating.
    if (!isVisible()) {
        m_sideMotion->jumpTo(side ? 1 : 0);
    } else {
        // A column that appears while hidden starts from 0 so it slides in rather than popping up.
        if (side && !m_side->isVisible())
            m_sideMotion->jumpTo(0);
        m_sideMotion->moveTo<Theme::Motion::settle>(side ? 1 : 0);
    }
    placeSide();
}

void LibraryView::placeSide()
{
    const qreal shown = m_sideMotion->value();
    // Fully out and staying out: nothing to place, and the column is not shown again.
    if (shown <= 0 && m_sideMotion->target() == 0)
        return;
    const int width = int(m_state->sideWidth());
    const int top = m_grid->y();
    // The column is offset right by its hidden share: shown 0.25 with width 320 puts it 240 px
    // past m_sideLeft, and shown 1 puts it at m_sideLeft.
    m_side->setGeometry(m_sideLeft + int(std::lround((1 - shown) * width)), top, width,
                        m_grid->height());
    SpringMotion::fade(m_side, shown);
    m_side->show();
    m_side->raise();
}

void LibraryView::placeSuggestions()
{
    if (!m_suggestions)
        return;
    // Shown only when the field wants suggestions, there are some, and the field is visible.
    const bool shown =
        m_field->wantsSuggestions() && !m_suggestions->isEmpty() && m_field->isVisible();
    if (!shown) {
        m_suggestions->hide();
        return;
    }
    // The panel hangs 4 px below the field's bottom-right corner in window coordinates,
    // right-aligned to it, never closer than 8 px to the left edge, its height capped to leave 12
    // px below it.
    const QPoint corner = m_field->mapTo(m_window, QPoint(m_field->width(), m_field->height()));
    const int height =
        std::min(m_suggestions->sizeHint().height(), m_window->height() - corner.y() - 12);
    const int width = SearchSuggestionsView::panelWidth;
    m_suggestions->setGeometry(std::max(8, corner.x() - width), corner.y() + 4, width, height);
    m_suggestions->show();
    m_suggestions->raise();
    m_suggestions->update();
}

void LibraryView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Fills only the damaged rect with the drawer colour.
    painter.fillRect(event->rect(), Theme::drawer.resolve(this));
}

// Delete reaches here from wherever in the view the keyboard is and nothing took it: the
// grid, a text of the side column.
void LibraryView::keyPressEvent(QKeyEvent *event)
{
    const std::optional<Clip> clip = m_state->selectedClip();
    if (event->key() != Qt::Key_Delete || !clip)
        return event->ignore();
    m_state->parts().edits.deleteClip(*clip);
}

void LibraryView::resizeEvent(QResizeEvent *)
{
    // Every resize lays out the tabs, grid and side column again.
    placeColumns();
}

bool LibraryView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        placeSuggestions();
    // The window's events are only watched here, never consumed.
    return QWidget::eventFilter(watched, event);
}

#include "moc_LibraryView.cpp"

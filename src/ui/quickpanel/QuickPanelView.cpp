/*
 * Builds and runs the quick panel window: a search bar, the shelf tabs, a band with the clip list
 * beside a preview card, and a footer of key hints. setModel ties the view to a QuickPanelModel,
 * whose signals then drive the list, tab, selection, footer and preview refreshes. Typing, tab
 * choices and clicks go back to the model, and paste choices go out as pasteRequested. The preview
 * is rebuilt from a posted low-priority event, so several selection changes in one turn build it
 * once. Colours set through tint are applied again on each palette change.
 */
#include "ui/quickpanel/QuickPanelView.h"

#include "base/Clock.h"
#include "present/ClipDisplay.h"
#include "present/ClipVerb.h"
#include "present/PanelWords.h"
#include "ui/clipkit/CardTab.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/clipkit/KitContext.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/SlimScrollBar.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/quickpanel/ListFade.h"
#include "ui/quickpanel/PreviewText.h"
#include "ui/quickpanel/QuickPanelDelegate.h"
#include "ui/quickpanel/QuickPanelListModel.h"
#include "ui/quickpanel/model/QuickPanelModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The list's fade covers the bottom 7 percent of the list area (1 − 0.93); see placeOverlays.
constexpr qreal fadeStart = 0.93;
// Also where paintEvent draws the footer's hairline, measured from the panel's bottom.
constexpr int footerHeight = 42;
constexpr int emptySymbolSide = 44;
// A preview shows the start of a long text; the whole clip is a paste away.
constexpr qsizetype previewLimit = 4000;

// Registered once, for the deferred preview rebuild posted by schedulePreview.
const auto previewEvent = QEvent::Type(QEvent::registerEventType());

QLabel *label(const QString &text, const QFont &font, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setFont(font);
    return result;
}

// Tabs other than a shelf or pinned, among them the All tab shown with search counts, choose the
// whole library.
LibraryScope libraryScopeOf(const LibraryScope &chosen)
{
    if (chosen.kind() == LibraryScope::Case::Shelf || chosen == LibraryScope::pinned())
        return chosen;
    return LibraryScope::all();
}

// Each tab's cap follows its kind; the count is drawn only when given, which tabItems does only
// for search hit counts.
DividerTabs::Item itemFor(const LibraryScope &scope, std::optional<int> count)
{
    if (scope.kind() == LibraryScope::Case::Shelf)
        return {scope, scope.title(), TabCap::of(scope.shelfValue()), count};
    if (scope == LibraryScope::pinned())
        return {scope, scope.title(), DividerTabs::Item::quietCap(), count};
    return {scope, QCoreApplication::translate("QuickPanelView", "All"),
            DividerTabs::Item::neutralCap(), count};
}

// A scroll area drawn over the panel or a card, without a background of its own.
// The area shows the panel through it. Its colours keep the panel's ground, only made
// transparent: the kit reads light or dark from the window colour, and plain transparent is
// black, which would draw dark ink on a light panel's preview.
void clearBase(QWidget *area, const QPalette &panel)
{
    // A null area is skipped.
    if (!area)
        return;
    // Only the alpha is dropped, so the hue still says light or dark.
    QColor clear = panel.color(QPalette::Window);
    clear.setAlpha(0);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Base, clear);
    palette.setColor(QPalette::Window, clear);
    area->setPalette(palette);
}

// Only spaces and tabs count as blank; an empty text is blank too.
bool isTrimmedEmpty(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

// A frameless tool window that stays on top of the window it is shown over.
QuickPanelView::QuickPanelView(const KitContext &kit, PreviewFactory preview, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_kit(kit)
    , m_previewFactory(std::move(preview))
{
    setObjectName(QStringLiteral("quickPanel"));
    setWindowTitle(windowTitle);
    setFixedSize(panelSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildSearchBar());
    m_tabs = new DividerTabs(28, 13, this);
    connect(m_tabs, &DividerTabs::selectionChanged, this, &QuickPanelView::chooseScope);
    // The tab already chosen starts its shelf over: the first clip, freshly listed.
    connect(m_tabs, &DividerTabs::selectedTabClicked, this, &QuickPanelView::chooseScope);
    column->addWidget(m_tabs);
    column->addWidget(buildBand(), 1);
    column->addWidget(buildFooter());
    styleScrollBars();
    // When the held library changes, rows repaint and m_previewed is cleared so the preview is
    // rebuilt even for the same clip.
    if (const HeldLibrary *held = m_kit.display.held)
        connect(held, &HeldLibrary::changed, this, [this] {
            m_list->viewport()->update();
            m_previewed.reset();
            schedulePreview();
        });
}

QuickPanelView::~QuickPanelView() = default;

// Colours follow the appearance: restyle() sets them again when the palette changes.
void QuickPanelView::tint(QWidget *widget, const DynamicColor &color)
{
    // Kept so that changeEvent can tint it again; entries whose widget is gone are skipped there.
    m_tinted.append({widget, color});
    applyTint(widget, color);
}

void QuickPanelView::applyTint(QWidget *widget, const DynamicColor &color) const
{
    QPalette palette = widget->palette();
    // The colour is resolved against the panel's palette, not the widget's own.
    const QColor resolved = color.resolve(this);
    palette.setColor(QPalette::WindowText, resolved);
    palette.setColor(QPalette::Text, resolved);
    palette.setColor(QPalette::ButtonText, resolved);
    palette.setColor(QPalette::PlaceholderText, Theme::ink3.resolve(this));
    // A clear base, so fields such as the search line draw no box of their own.
    palette.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
}

void QuickPanelView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a palette change restyles; other changes stop after the base handling.
    if (event->type() != QEvent::PaletteChange)
        return;
    clearBase(m_list, palette());
    clearBase(m_previewScroll, palette());
    styleScrollBars();
    for (const auto &[widget, color] : std::as_const(m_tinted)) {
        if (widget)
            applyTint(widget, color);
    }
    // The glass and the empty symbol are pixmaps baked in one ink, so they are drawn again in the
    // new one.
    paintGlass();
    refreshLists();
}

void QuickPanelView::styleScrollBars()
{
    // Does nothing until both the list and the preview's scroll area exist.
    if (!m_list || !m_previewScroll)
        return;
    const Appearance appearance = appearanceOf(palette());
    SlimScrollBar::style(m_list->verticalScrollBar(), appearance);
    SlimScrollBar::style(m_previewScroll->verticalScrollBar(), appearance);
}

void QuickPanelView::paintGlass()
{
    // The glass is as tall as a line of the 17 pt medium font.
    const int side = QFontMetrics(Theme::font(17, QFont::Medium)).height();
    m_glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), side,
                                       Theme::ink2.resolve(this), devicePixelRatioF()));
}

QWidget *QuickPanelView::buildSearchBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(18, 14, 18, 8);
    row->setSpacing(10);
    m_glass = new QLabel(bar);
    paintGlass();
    row->addWidget(m_glass);
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("quickPanelSearch"));
    m_search->setFrame(false);
    // The query shows as typed: the face would join "->" into an arrow.
    m_search->setFont(Theme::asTyped(Theme::font(20)));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    tint(m_search, Theme::ink);
    // textEdited fires only for the user's edits, not for setText, so the queryChanged handler
    // setting the text does not feed back into setQuery.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setQuery(text);
    });
    row->addWidget(m_search, 1);
    m_count = label(QString(), Theme::Font::meta(), bar);
    tint(m_count, Theme::ink3);
    row->addWidget(m_count);
    return bar;
}

QWidget *QuickPanelView::buildBand()
{
    auto *band = new QWidget(this);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_listArea = new QWidget(band);
    // The list has a fixed width; the preview takes the rest of the band through its stretch.
    m_listArea->setFixedWidth(listWidth);
    // Resizes of the list area come through eventFilter to place the fade and the empty notice.
    m_listArea->installEventFilter(this);
    auto *listColumn = new QVBoxLayout(m_listArea);
    // With the list's own two pixels round each row: 16 at the sides, 10 above and below.
    listColumn->setContentsMargins(14, 8, 14, 8);
    m_list = new QListView(m_listArea);
    m_list->setObjectName(QStringLiteral("quickPanelList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The list never takes focus, so keys stay in the search field.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSpacing(2);
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are as wide as the list beside its scroll bar, never wider.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are laid out again when the list is resized.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list scrolls to the selection only when the selection moves, not when new rows
    // bring the current row back.
    m_list->setAutoScroll(false);
    clearBase(m_list, palette());
    m_list->viewport()->setAutoFillBackground(false);
    m_listModel = new QuickPanelListModel(this);
    m_delegate = new QuickPanelDelegate(m_kit, ClipRow::Style::Panel, this);
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // A click maps its row to an item; headers give −1 and leave the selection alone.
        const int item = m_listModel->itemOfRow(index.row());
        if (m_model && item >= 0)
            m_model->setSelection(item);
    });
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        const int item = m_listModel->itemOfRow(index.row());
        if (!m_model || item < 0)
            return;
        // A double-click pastes that row's clip at once, not as Markdown, whatever the selection
        // was.
        if (const std::optional<Clip> clip = m_model->clipAtShortcut(item + 1))
            emit pasteRequested(*clip, false);
    });
    listColumn->addWidget(m_list);
    // The fade and the empty notice are overlays on the list area, placed by placeOverlays rather
    // than by the layout.
    m_fade = new ListFade(m_listArea);

    m_empty = new QWidget(m_listArea);
    // The empty notice lets the mouse through to the list beneath it.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setAlignment(Qt::AlignCenter);
    emptyColumn->setSpacing(8);
    m_emptySymbol = new QLabel(m_empty);
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    m_emptyTitle =
        label(QString(), Theme::font(Theme::TextStyle::Title3, Theme::Design::Default), m_empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setWordWrap(true);
    tint(m_emptyTitle, Theme::ink2);
    m_emptyHint = label(QString(), Theme::font(Theme::TextStyle::Callout), m_empty);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    tint(m_emptyHint, Theme::ink3);
    emptyColumn->addWidget(m_emptySymbol);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyHint);
    m_empty->hide();
    row->addWidget(m_listArea);

    m_previewArea = new QWidget(band);
    auto *previewColumn = new QVBoxLayout(m_previewArea);
    previewColumn->setContentsMargins(0, 8, 18, 12);
    m_previewCard = new IndexCard(m_previewArea);
    m_previewCard->setObjectName(QStringLiteral("quickPanelPreview"));
    // Made without a parent; setContent hands it to the card.
    auto *cardContent = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardContent);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    m_previewScroll = new QScrollArea(cardContent);
    m_previewScroll->setFrameShape(QFrame::NoFrame);
    m_previewScroll->setWidgetResizable(true);
    m_previewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clearBase(m_previewScroll, palette());
    m_previewScroll->viewport()->setAutoFillBackground(false);
    cardColumn->addWidget(m_previewScroll, 1);
    auto *buttons = new QWidget(cardContent);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(18, 14, 18, 14);
    buttonRow->setSpacing(8);
    m_primary = new ActionButton(QString(), ActionButton::Style::Ink, buttons);
    m_primary->setObjectName(QStringLiteral("quickPanelPaste"));
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        // Both buttons paste the model's selected clip, the primary as is and the other as
        // Markdown; with no model or no selection they do nothing.
        if (const std::optional<Clip> clip = m_model ? m_model->selectedClip() : std::nullopt)
            emit pasteRequested(*clip, false);
    });
    m_markdown =
        new ActionButton(PanelWords::pasteAsMarkdown(), ActionButton::Style::Ghost, buttons);
    connect(m_markdown, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<Clip> clip = m_model ? m_model->selectedClip() : std::nullopt)
            emit pasteRequested(*clip, true);
    });
    buttonRow->addWidget(m_primary);
    buttonRow->addWidget(m_markdown);
    buttonRow->addStretch(1);
    cardColumn->addWidget(buttons);
    m_previewCard->setContent(cardContent);
    previewColumn->addWidget(m_previewCard);
    row->addWidget(m_previewArea, 1);
    return band;
}

QWidget *QuickPanelView::hint(const QString &keys, const QString &text)
{
    auto *hint = new QWidget(this);
    auto *row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new KeyCap(keys, KeyCap::Style::Hint, hint));
    QLabel *words = label(text, Theme::Font::meta(), hint);
    tint(words, Theme::ink2);
    row->addWidget(words);
    return hint;
}

QWidget *QuickPanelView::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("quickPanelFooter"));
    footer->setFixedHeight(footerHeight);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(18);
    // Five hints in this order; the last, Markdown, is kept so refreshFooter can hide it for clips
    // that are not URLs.
    for (const PanelWords::Hint &words :
         {PanelWords::pasteHint(), PanelWords::plainTextHint(), PanelWords::pasteThatOneHint(),
          PanelWords::nextShelfHint(), PanelWords::asMarkdownHint()}) {
        QWidget *made = hint(words.keys, words.label);
        // The label is stored on the widget so footerHints can report which hints show.
        made->setProperty("hint", words.label);
        m_hints.append(made);
        row->addWidget(made);
    }
    m_markdownHint = m_hints.last();
    row->addStretch(1);
    auto *link = new QPushButton(PanelWords::turnOnAutoPaste(), footer);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(Theme::Font::meta());
    link->setToolTip(PanelWords::autoPasteHelp());
    tint(link, Theme::accent);
    connect(link, &QPushButton::clicked, this, &QuickPanelView::autoPasteRequested);
    m_autoPaste = link;
    row->addWidget(link);
    return footer;
}

void QuickPanelView::setModel(QuickPanelModel *model)
{
    // The old model's connections go first, so its signals no longer refresh this view.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_model = model;
    m_listModel->setModel(model);
    // Cleared so that the preview is built afresh for the new model, even when the selected clip's
    // id is the same.
    m_previewed.reset();
    if (!model)
        return;
    m_connections = {
        connect(model, &QuickPanelModel::listsChanged, this, &QuickPanelView::refreshLists),
        connect(model, &QuickPanelModel::settled, this, &QuickPanelView::refreshLists),
        connect(model, &QuickPanelModel::selectionChanged, this,
                [this] {
                    refreshSelection(true);
                    refreshFooter();
                    schedulePreview();
                }),
        connect(model, &QuickPanelModel::totalCountChanged, this,
                [this](int total) {
                    m_search->setPlaceholderText(PanelWords::searchPlaceholder(total));
                }),
        connect(model, &QuickPanelModel::queryChanged, this,
                [this](const QString &query) {
                    // The text is set only when it differs, so the user's own edit keeps its
                    // cursor.
                    if (m_search->text() != query)
                        m_search->setText(query);
                    m_delegate->setQuery(query);
                    // Rows whose clips stay are not told of the new word by the list.
                    m_list->viewport()->update();
                }),
        connect(model, &QuickPanelModel::scopeChanged, this, &QuickPanelView::refreshTabs),
    };
    // The new model's state is copied in directly, as no signal reports what it already holds.
    m_search->setText(model->query());
    m_search->setPlaceholderText(PanelWords::searchPlaceholder(model->totalCount()));
    m_delegate->setQuery(model->query());
    // The auto-paste link shows only while auto paste is off.
    m_autoPaste->setVisible(!model->autoPasteOn());
    // Each new model starts at the top of the list.
    m_list->verticalScrollBar()->setValue(0);
    refreshLists();
    m_search->setFocus();
}

void QuickPanelView::refreshLists()
{
    if (!m_model)
        return;
    // The empty notice shows only once the model has loaded, so a list still loading does not
    // flash it.
    const bool empty = m_model->isLoaded() && m_model->itemCount() == 0;
    const bool searching = !m_model->query().isEmpty();
    m_empty->setVisible(empty);
    if (empty) {
        m_emptyTitle->setText(searching ? PanelWords::noMatch(m_model->query())
                                        : PanelWords::emptyTitle());
        m_emptyHint->setText(searching ? PanelWords::noMatchHint() : PanelWords::emptyHint());
        m_emptySymbol->setPixmap(Symbols::pixmap(
            searching ? QStringLiteral("magnifyingglass") : QStringLiteral("doc.on.clipboard"),
            emptySymbolSide, Theme::ink3.resolve(this), devicePixelRatioF()));
    }
    // The count shows only while searching.
    m_count->setVisible(searching);
    m_count->setText(PanelWords::clipCount(m_model->itemCount()));
    refreshTabs();
    refreshSelection(false);
    refreshFooter();
    schedulePreview();
}

QList<DividerTabs::Item> QuickPanelView::tabItems(const QuickPanelModel &model)
{
    QList<DividerTabs::Item> items;
    // With a non-blank query over the whole library, tabs become hit counts: All with the total,
    // then each shelf with at least one hit. Example: 12 hits, 5 on one shelf and none on another,
    // give All 12 and that shelf 5. Otherwise the model's available scopes show without counts.
    if (!isTrimmedEmpty(model.query()) && model.scope() == LibraryScope::all()) {
        const DividerTabItems::Counts counts = DividerTabItems::hitCounts(model.items());
        items.append(itemFor(LibraryScope::all(), model.itemCount()));
        for (const Collection shelf : allCollections()) {
            const int count = counts.value(rawText(shelf));
            if (count > 0)
                items.append(itemFor(LibraryScope::shelf(shelf), count));
        }
        return items;
    }
    for (const LibraryScope &scope : model.availableScopes())
        items.append(itemFor(scope, std::nullopt));
    return items;
}

void QuickPanelView::refreshTabs()
{
    if (!m_model)
        return;
    const QList<DividerTabs::Item> items = tabItems(*m_model);
    // Blocked so that setting the items and the selection does not emit selectionChanged back into
    // chooseScope and reload the model.
    QSignalBlocker quiet(m_tabs);
    m_tabs->setItems(items);
    m_tabs->setSelection(m_model->scope());
}

void QuickPanelView::chooseScope(const LibraryScope &scope)
{
    if (!m_model)
        return;
    // A chosen scope starts over at the first item and reloads.
    m_model->setScope(libraryScopeOf(scope));
    m_model->setSelection(0);
    m_model->reload();
}

void QuickPanelView::refreshSelection(bool scroll)
{
    if (!m_model)
        return;
    const int row = m_listModel->rowOfItem(m_model->selection());
    // A selection with no row, such as none or one past the end, clears the list's selection.
    if (row < 0) {
        m_list->clearSelection();
        return;
    }
    const QModelIndex index = m_listModel->index(row);
    m_list->setCurrentIndex(index);
    // Only a moved selection scrolls; refreshLists passes false so new rows do not pull the list
    // back.
    if (scroll)
        m_list->scrollTo(index);
}

void QuickPanelView::refreshFooter()
{
    const std::optional<Clip> clip = m_model ? m_model->selectedClip() : std::nullopt;
    // The Markdown hint shows only when the selected clip is a URL.
    m_markdownHint->setVisible(clip && clip->kind == ClipKind::Url);
}

QStringList QuickPanelView::footerHints() const
{
    QStringList shown;
    for (const QWidget *hint : m_hints) {
        // isHidden, not isVisible, so a hint counts even while the panel itself is hidden.
        if (!hint->isHidden())
            shown.append(hint->property("hint").toString());
    }
    return shown;
}

QString QuickPanelView::emptyTitle() const
{
    return m_emptyTitle->text();
}

// Selections can change several times in one turn of the event loop (a reload, then a
// clamp); the preview is built once, for where they end. It waits behind the repaint the
// new rows asked for, posted at the same low priority, so the rows show first.
void QuickPanelView::schedulePreview()
{
    // Only one preview event is pending at a time; later requests in the same turn are folded into
    // it.
    if (std::exchange(m_previewScheduled, true))
        return;
    QCoreApplication::postEvent(this, new QEvent(previewEvent), Qt::LowEventPriority);
}

void QuickPanelView::customEvent(QEvent *event)
{
    if (event->type() != previewEvent)
        return QWidget::customEvent(event);
    // The flag is cleared first so a change made while rebuilding schedules another preview.
    m_previewScheduled = false;
    rebuildPreview();
}

void QuickPanelView::rebuildPreview()
{
    const std::optional<Clip> clip = m_model ? m_model->selectedClip() : std::nullopt;
    m_previewCard->setVisible(clip.has_value());
    // With no selected clip the card hides and its old content is deleted.
    if (!clip) {
        m_previewed.reset();
        delete m_previewScroll->takeWidget();
        m_previewContent = nullptr;
        return;
    }
    // The same clip, still shown, is not built again.
    if (m_previewed == clip->id && m_previewContent)
        return;
    m_previewed = clip->id;
    m_previewCard->setTab(CardTab::of(*clip, m_kit.display));
    // Sensitive clips show the card face down.
    m_previewCard->setFace(clip->sensitive ? CardFace::FaceDown : CardFace::Paper);
    auto *holder = new QWidget;
    auto *padding = new QVBoxLayout(holder);
    padding->setContentsMargins(18, 18, 18, 18);
    m_previewContent =
        m_previewFactory ? m_previewFactory(*clip, holder) : defaultPreview(*clip, holder);
    padding->addWidget(m_previewContent);
    padding->addStretch(1);
    // takeWidget hands the old holder back, and it is deleted here before the new one goes in.
    delete m_previewScroll->takeWidget();
    m_previewScroll->setWidget(holder);
    // The scroll area paints what it holds; the card shows through instead.
    holder->setAutoFillBackground(false);
    m_primary->setText(ClipVerb::primaryLabel(*clip, false));
    m_primary->setIcon(QIcon(Symbols::pixmap(QStringLiteral("return"), 16,
                                             Theme::paper.resolve(this), devicePixelRatioF())));
    // The Markdown button, like its hint, shows only for URLs.
    m_markdown->setVisible(clip->kind == ClipKind::Url);
}

// The clip's title and, unless it is a secret, its text, in the cards' fonts.
QWidget *QuickPanelView::defaultPreview(const Clip &clip, QWidget *parent)
{
    const ClipDisplay display(clip, m_kit.clock.now(), m_kit.display);
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *title = new PreviewText(display.title, content);
    title->setFont(Theme::Font::cardTitle());
    tint(title, Theme::ink);
    column->addWidget(title);
    // A sensitive clip shows the display's detail text instead of its own; others show at most
    // previewLimit characters.
    const QString body = clip.sensitive ? display.detail.text : clip.text.left(previewLimit);
    auto *text = new PreviewText(body, content);
    // Code, JSON and commands preview in a 12 pt monospaced font; every other kind uses the card
    // body font.
    text->setFont(clip.kind == ClipKind::Code || clip.kind == ClipKind::Json ||
                          clip.kind == ClipKind::Command
                      ? Theme::font(12, QFont::Normal, Theme::Design::Monospaced)
                      : Theme::Font::cardBody());
    text->setObjectName(QStringLiteral("quickPanelPreviewText"));
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    tint(text, clip.sensitive ? Theme::ink3 : Theme::ink2);
    column->addWidget(text);
    // A source line is added only when the display has one.
    if (display.source) {
        QLabel *source = label(*display.source, Theme::Font::meta(), content);
        tint(source, Theme::ink3);
        column->addWidget(source);
    }
    return content;
}

void QuickPanelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(outline, Theme::drawer.resolve(this));
    // The footer's hairline.
    painter.fillRect(QRectF(0, height() - footerHeight, width(), 1),
                     QColor::fromRgbF(0, 0, 0, 0.07f));
}

// The background moves the panel, as its title bar would.
void QuickPanelView::mousePressEvent(QMouseEvent *event)
{
    // Only presses that reach the panel itself, not ones its children take, start a system move.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

bool QuickPanelView::eventFilter(QObject *watched, QEvent *event)
{
    // Overlays follow the list area's size; the event still goes on to the default filter.
    if (watched == m_listArea && event->type() == QEvent::Resize)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void QuickPanelView::placeOverlays()
{
    const QRect area = m_listArea->rect();
    // Example: a list area 500 tall gets a fade 35 tall, from y 465 to its bottom.
    const int fadeHeight = int(area.height() * (1 - fadeStart));
    m_fade->setGeometry(0, area.height() - fadeHeight, area.width(), fadeHeight);
    m_fade->raise();
    // The empty notice spans the full height, inset 24 pixels on each side.
    m_empty->setGeometry(area.adjusted(24, 0, -24, 0));
}

#include "moc_QuickPanelView.cpp"

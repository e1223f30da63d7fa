/*
 * Shows the library's listed clips as index cards in titled sections, painted by hand into one
 * scroll area's viewport. Signals from the view state, lists, store reader and sync state feed
 * rebuildSections and relayout, which rebuild m_sections and the GridGeometry that painting, hit
 * testing, scrolling and accessibility all read. Cell ids are clip UUIDs in upper case without
 * braces, so every lookup by clip formats the id that way. Two spring motions animate the selected
 * card's lift and the scroll to it. Card faces are cached per item and remade only when their
 * input changes.
 */
#include "ui/librarywindow/ClipGridView.h"

#include "base/Log.h"
#include "library/KeyringWords.h"
#include "library/LibraryLists.h"
#include "library/MeaningSearch.h"
#include "library/SyncState.h"
#include "store/LibraryStore.h"
#include "ui/cards/ClipCard.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/RemoteImage.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/EmptySlot.h"
#include "ui/kit/GuideLabel.h"
#include "ui/kit/KitMenu.h"
#include "ui/kit/OfflineStrip.h"
#include "ui/kit/SlimScrollBar.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/librarywindow/GridAccessibility.h"
#include "ui/librarywindow/RelatedSection.h"
#include "ui/librarywindow/SpringMotion.h"
#include "ui/librarywindow/model/ClipActionRunner.h"
#include "ui/librarywindow/model/LibraryViewState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

namespace {

constexpr qreal markTop = 10;
constexpr qreal markRight = 11;
constexpr qreal markSize = 12;
constexpr int scrollMargin = 14;
// Secrets count down in seconds on their faces, everything else in minutes.
constexpr std::chrono::seconds tickInterval = ClipCard::secretRefresh;

// The moment held back to the last whole step of the clip's age: its time turns when the age
// does, and its face is made again at most once a step.
QDateTime heldBackToAge(const QDateTime &moment, const QDateTime &created,
                        std::chrono::seconds step)
{
    // Example: created at 0 s, moment at 130 s, step of 60 s: the age is 130, and 130 % 60 leaves
    // 10, so the result is created plus 120 s.
    const qint64 age = created.secsTo(moment);
    // A moment at or before creation is passed through unchanged, which also keeps the modulo away
    // from negative ages.
    if (age <= 0)
        return moment;
    return created.addSecs(age - age % step.count());
}

} // namespace

ClipGridView::ClipGridView(LibraryViewState &state, ClipActionRunner &runner, const KitContext &kit,
                           const BreathingTicker &ticker, QString imagesFolder, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_state(state)
    , m_runner(runner)
    , m_kit(kit)
    , m_imagesFolder(std::move(imagesFolder))
    , m_labelHeight(std::ceil(GuideLabel::idealSize(QStringLiteral("Today"), {}).height()))
    , m_related(new RelatedSection(
          state.parts().meaningSearch, m_kit, [this](const Clip &clip) { m_runner.activate(clip); },
          this))
    , m_lift(new SpringMotion(kit.clock, ticker, 1, this))
    , m_scroll(new SpringMotion(kit.clock, ticker, 0, this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    styleScrollBar();
    // Tracked for the details button that a picture card shows while pointed at.
    viewport()->setMouseTracking(true);
    GridAccessibility::install();
    setAccessibleName(tr("Clips"));

    // Order matters here: every signal is connected before the first rebuildSections, so no change
    // can slip by between the first build and the connections.
    const LibraryParts &parts = m_state.parts();
    LibraryLists &lists = parts.lists;
    // A new filter or scope keeps the cards on show until its rows arrive: one paint per
    // keystroke, and never the old rows marked for the new word.
    connect(&lists, &LibraryLists::filterChanged, this, [this] { m_awaitingRows = true; });
    connect(&m_state, &LibraryViewState::scopeChanged, this, [this] { m_awaitingRows = true; });
    connect(&lists, &LibraryLists::clipsChanged, this, &ClipGridView::rebuildSections);
    StoreReader &reader = lists.reader();
    // Both success and failure end the wait, so a failed read never leaves the grid stuck on its
    // old rows.
    connect(&reader, &StoreReader::rowsRead, this, &ClipGridView::takeAwaitedRows);
    connect(&reader, &StoreReader::readFailed, this, &ClipGridView::takeAwaitedRows);
    connect(&parts.syncState, &SyncState::syncErrorChanged, this, &ClipGridView::relayout);
    connect(&lists, &LibraryLists::todayChanged, this, &ClipGridView::relayout);
    if (const HeldLibrary *held = m_kit.display.held)
        connect(held, &HeldLibrary::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&parts.meaningSearch, &MeaningSearch::relatedChanged, this, [this] {
        refreshEmptyState();
        placeRelatedSection();
    });
    connect(&m_state, &LibraryViewState::kindChanged, this, &ClipGridView::refreshEmptyState);
    connect(&m_state, &LibraryViewState::areaWidthChanged, this, &ClipGridView::relayout);
    connect(&m_state, &LibraryViewState::selectedChanged, this, [this] {
        liftSelection();
        relayout();
        scrollToSelection();
    });
    connect(m_lift, &SpringMotion::moved, this, [this] {
        updateCard(m_rising);
        updateCard(m_falling);
    });
    connect(m_scroll, &SpringMotion::moved, this,
            [this](qreal value) { verticalScrollBar()->setValue(int(std::lround(value))); });
    connect(&m_kit.images.thumbnails(), &Thumbnail::loaded, viewport(),
            qOverload<>(&QWidget::update));
    // Each tick repaints the whole viewport; because nowFor holds each clip's time back to its
    // step, most ticks hit the face cache and remake no face.
    m_tick.setInterval(tickInterval);
    connect(&m_tick, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    m_tick.start();
    rebuildSections();
    placeRelatedSection();
}

ClipGridView::~ClipGridView() = default;

QRect ClipGridView::cardRect(const QString &itemId) const
{
    const int cell = m_geometry.cellOf(itemId);
    if (cell < 0)
        return {};
    // Geometry is in content coordinates; subtracting the scroll value turns it into viewport
    // coordinates.
    return m_geometry.cells()[cell]
        .rect.translated(0, -verticalScrollBar()->value())
        .toAlignedRect();
}

QStringList ClipGridView::accessibleCardIds() const
{
    QStringList ids;
    for (const GridGeometry::Cell &cell : m_geometry.cells())
        ids.append(cell.id);
    return ids;
}

std::optional<ClipGridView::AccessibleCard>
ClipGridView::accessibleCard(const QString &itemId) const
{
    const int cell = m_geometry.cellOf(itemId);
    if (cell < 0)
        return std::nullopt;
    const GridGeometry::Cell &found = m_geometry.cells()[cell];
    const ClipItem &item = m_sections[found.section].items[found.item];
    AccessibleCard card;
    // Only the visible part of the card is reported; a card scrolled out of view gets an empty
    // rectangle.
    card.rect = cardRect(itemId).intersected(viewport()->rect());
    if (const Clip *clip = item.clip()) {
        // Built with an empty search word, so the spoken title does not depend on the current
        // search.
        const FaceInput input(*clip, nowFor(*clip), CardTab::of(*clip, m_kit.display), {},
                              m_kit.display, m_imagesFolder);
        card.name = input.strings().title;
        card.description = clip->pinned ? tr("Pinned") : QString();
        card.selected = m_state.selected() == clip->id;
    } else if (const ClipItem::AgentDeck *deck = item.deck()) {
        const AgentDeckCard::Record record =
            AgentDeckCard::record(deck->client, deck->clips.size());
        card.name = record.client.text() + QStringLiteral(", ") + record.saved.text();
        card.description = deckHelp();
    }
    return card;
}

QSize ClipGridView::sizeHint() const
{
    return QSize(int(m_state.gridWidth()), 600);
}

void ClipGridView::takeAwaitedRows()
{
    // Rows equal to the ones shown change no clips, yet the word or scope may have changed.
    if (m_awaitingRows)
        rebuildSections();
}

void ClipGridView::rebuildSections()
{
    // Clearing the wait here, and not only in takeAwaitedRows, means a clipsChanged that arrives
    // first also ends it.
    m_awaitingRows = false;
    m_word = m_state.searchWord();
    // Cards wear their shelf tabs in every scope except a shelf.
    m_showsShelf = m_state.scope().kind() != LibraryScope::Case::Shelf;
    m_sections = m_state.sections(m_kit.clock.now(), m_kit.display.calendar);
    QSet<QString> listed;
    for (const ClipSection &section : std::as_const(m_sections)) {
        for (const ClipItem &item : section.items)
            listed.insert(item.id());
    }
    // Faces of items no longer listed are dropped, so the cache never grows past the listed items.
    m_faces.removeIf([&listed](const auto &entry) { return !listed.contains(entry.key()); });
    // Web pictures follow the faces that show them.
    qDeleteAll(m_remote);
    m_remote.clear();
    relayout();
}

// A pass held up by the keyring is no failure to reach the server: the strip says which.
OfflineStrip::Notice ClipGridView::stripNotice() const
{
    const KeyringWait keyring = m_state.parts().syncState.keyringWait();
    if (keyring == KeyringWait::None)
        return OfflineStrip::offline();
    return {KeyringWords::libraryNotice(keyring), SymbolName("lock")};
}

void ClipGridView::relayout()
{
    const std::optional<QString> &syncError = m_state.parts().syncState.syncError();
    const qreal inner = m_state.gridWidth() - 2 * GridGeometry::sideInset;
    // The strip takes height only while a sync error is set; with none, the cards start at the
    // top.
    const qreal strip = syncError ? OfflineStrip::heightAt(inner, stripNotice()) : 0;
    const int columns = m_state.gridColumns();
    m_geometry = GridGeometry(m_sections, columns, strip, m_labelHeight);
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    bar->setSingleStep(40);
    // Example: content 1200.3 px high and a 500 px page give ceil 1201 minus 500, a maximum of
    // 701; content shorter than the page clamps to 0.
    bar->setRange(0, std::max(0, int(std::ceil(m_geometry.height())) - page));
    refreshEmptyState();
    viewport()->update();
}

void ClipGridView::refreshEmptyState()
{
    const std::optional<LibraryViewState::EmptyState> empty = m_state.emptyState();
    // The slot's title is kept as a dynamic property so it can be compared here; the slot is kept
    // only when its title matches and it has actions exactly when searchAll is set, otherwise it
    // is rebuilt.
    if (m_empty && empty && m_empty->property("title").toString() == empty->title &&
        m_empty->actions().isEmpty() == !empty->searchAll)
        return;
    // Deleting the old slot first means at most one slot lives in the viewport.
    delete m_empty;
    m_empty = nullptr;
    if (!empty)
        return;
    m_empty = new EmptySlot(empty->symbol, empty->title, empty->description, viewport());
    m_empty->setProperty("title", empty->title);
    if (empty->searchAll) {
        ActionButton *all = m_empty->addAction(tr("Search All"));
        connect(all, &ActionButton::clicked, this,
                [this] { m_state.setScope(LibraryScope::all()); });
    }
    // Covers the whole viewport; resizeEvent and viewportEvent keep it matched to later sizes.
    m_empty->setGeometry(viewport()->rect());
    m_empty->show();
}

void ClipGridView::placeRelatedSection()
{
    // A hidden related bar takes no margin, so the viewport reaches the bottom edge.
    const int height = m_related->isVisibleTo(this) ? m_related->sizeHint().height() : 0;
    setViewportMargins(0, 0, 0, height);
    // The bar sits in the bottom margin, outside the viewport, along the scroll area's own bottom
    // edge.
    m_related->setGeometry(0, this->height() - height, width(), height);
    // A new margin changes the viewport's height, so the page step and scroll range are
    // recomputed.
    relayout();
}

qreal ClipGridView::liftOf(const QUuid &clip) const
{
    const qreal progress = m_lift->value();
    if (clip == m_rising)
        return m_risingFrom + (1 - m_risingFrom) * progress;
    if (clip == m_falling)
        return m_fallingFrom * (1 - progress);
    return 0;
}

void ClipGridView::liftSelection()
{
    const std::optional<QUuid> selected = m_state.selected();
    // Reselecting the rising card, or clearing when nothing rises, restarts no animation.
    if (selected == m_rising)
        return;
    // Each card sets off from where it stands, even mid-way.
    const qreal risingFrom = selected ? liftOf(*selected) : 0;
    const qreal fallingFrom = m_rising ? liftOf(*m_rising) : 0;
    // Both start values were read above because liftOf depends on m_rising and m_falling, which
    // change from here on.
    m_falling = m_rising;
    m_rising = selected;
    m_risingFrom = risingFrom;
    m_fallingFrom = fallingFrom;
    // Progress restarts at 0, where each card stands at its captured start value, so nothing
    // jumps.
    m_lift->jumpTo(0);
    if (isVisible())
        m_lift->moveTo<Theme::Motion::lift>(1);
    else
        m_lift->jumpTo(1);
}

void ClipGridView::updateCard(const std::optional<QUuid> &clip)
{
    if (!clip)
        return;
    const QRect card = cardRect(clip->toString(QUuid::WithoutBraces).toUpper());
    if (!card.isEmpty())
        viewport()->update(card.marginsAdded(IndexCard::shadowMargins()));
}

int ClipGridView::scrollTarget() const
{
    // While scrolling, the destination counts, so a second key press measures from where the
    // scroll will end rather than from mid-way.
    return m_scroll->isMoving() ? int(std::lround(m_scroll->target()))
                                : verticalScrollBar()->value();
}

void ClipGridView::scrollToSelection()
{
    const std::optional<QUuid> &selected = m_state.selected();
    if (!selected)
        return;
    const int cell = m_geometry.cellOf(selected->toString(QUuid::WithoutBraces).toUpper());
    if (cell < 0)
        return;
    const QRectF rect = m_geometry.cells()[cell].rect;
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    const int from = scrollTarget();
    int to = from;
    // Example: a 500 px page at 100 and a card whose top is at 80 give 80 − 14 = 66 < 100, so the
    // target is 66; a card already inside the page with its margins leaves the target unchanged.
    if (rect.top() - scrollMargin < from)
        to = int(rect.top()) - scrollMargin;
    else if (rect.bottom() + scrollMargin > from + page)
        to = int(std::ceil(rect.bottom())) + scrollMargin - page;
    to = std::clamp(to, bar->minimum(), bar->maximum());
    if (to == from)
        return;
    // Syncs the spring to the bar first, since a wheel or a drag of the bar may have moved it
    // since the last animation.
    m_scroll->jumpTo(bar->value());
    if (isVisible())
        m_scroll->moveTo<Theme::Motion::settle>(to);
    else
        m_scroll->jumpTo(to);
}

QDateTime ClipGridView::nowFor(const Clip &clip) const
{
    // The step comes from ClipCard::refreshInterval, so the held-back time and the tick agree on
    // how often a face changes.
    return heldBackToAge(m_kit.clock.now(), clip.createdAt, ClipCard::refreshInterval(clip));
}

const FaceRecord &ClipGridView::recordOf(const Clip &clip)
{
    const QString id = clip.id.toString(QUuid::WithoutBraces).toUpper();
    FaceInput input(clip, nowFor(clip),
                    m_showsShelf ? CardTab::of(clip, m_kit.display) : CardTab::none(), m_word,
                    m_kit.display, m_imagesFolder);
    auto cached = m_faces.find(id);
    // The full input is compared, not only the id, so a new time step, word, tab or display
    // setting remakes the face.
    if (cached == m_faces.end() || !(cached->input == input)) {
        FaceRecord record = FaceRecords::of(input);
        cached = m_faces.insert(id, CachedFace{std::move(input), std::move(record)});
    }
    return cached->record;
}

std::optional<QImage> ClipGridView::picture(const QUrl &url)
{
    // Pictures this view asks for are tracked in m_remote, which rebuildSections empties.
    return heldPicture(m_kit.images, url, m_remote, this, true);
}

void ClipGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const Appearance appearance = appearanceOf(palette());
    // The viewport is marked opaque, so the whole exposed rectangle has to be filled here before
    // anything else is drawn.
    painter.fillRect(event->rect(), Theme::drawer.resolve(appearance));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int top = verticalScrollBar()->value();
    // From here the painter works in content coordinates, and band is the exposed rectangle in
    // those same coordinates.
    painter.translate(0, -top);
    const QRectF band = QRectF(event->rect()).translated(0, top);
    const QMargins shadow = IndexCard::shadowMargins();

    if (!m_geometry.strip().isEmpty() && m_geometry.strip().intersects(band))
        OfflineStrip::paint(painter, m_geometry.strip(), appearance, stripNotice());
    for (const GridGeometry::Label &label : m_geometry.labels()) {
        if (!label.rect.intersects(band))
            continue;
        const ClipSection &section = m_sections[label.section];
        GuideLabel::paint(painter, label.rect, section.title, section.symbol.value_or(QString()),
                          appearance);
    }
    const auto [from, to] =
        m_geometry.cellsBetween(band.top() - shadow.bottom(), band.bottom() + shadow.top());
    for (int i = from; i < to; ++i) {
        const GridGeometry::Cell &cell = m_geometry.cells()[i];
        if (!cell.rect.marginsAdded(QMarginsF(shadow)).intersects(band))
            continue;
        const ClipItem &item = m_sections[cell.section].items[cell.item];
        if (const Clip *clip = item.clip()) {
            paintClip(painter, *clip, cell.rect, appearance);
        } else if (const ClipItem::AgentDeck *deck = item.deck()) {
            AgentDeckCard::paint(painter, AgentDeckCard::record(deck->client, deck->clips.size()),
                                 cell.rect, false, appearance);
        }
    }
    // Counted only after the whole paint has finished, which is what paintCount reports.
    ++m_paints;
}

void ClipGridView::paintClip(QPainter &painter, const Clip &clip, const QRectF &card,
                             Appearance appearance)
{
    const FaceRecord &record = recordOf(clip);
    const CardFace face = ClipCardFace::face(clip);
    const qreal lift = liftOf(clip.id);
    const CardTab tab = m_showsShelf ? CardTab::of(clip, m_kit.display) : CardTab::none();
    // Saved so the quiet face's opacity does not leak into the next card.
    painter.save();
    if (face == CardFace::Quiet)
        painter.setOpacity(IndexCard::quietOpacity);
    // Painting order matters: the part below, then the face, details symbol and pin mark, then the
    // part above with the tab on top.
    IndexCard::paintBelow(painter, card, face, lift, appearance);
    // The library's cards carry the details button; a face that is all picture shows it while
    // the pointer is on the card.
    const bool detailsShown = !FaceRecords::detailsOnDemand(record) || m_pointedAt == clip.id;
    FaceRecords::paint(painter, record, card, FaceTheme{appearance, this, true, detailsShown});
    if (detailsShown)
        FaceRecords::paintDetailsSymbol(painter, record, card, appearance);
    if (clip.pinned) {
        const QRectF pin(card.right() - markRight - markSize, card.top() + markTop, markSize,
                         markSize);
        Symbols::paint(painter, pin, QStringLiteral("pin.fill"), Theme::ink2.resolve(appearance));
    }
    IndexCard::paintAbove(painter, card, tab, lift, appearance);
    painter.restore();
}

void ClipGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size moves the related bar and changes the viewport height, and placeRelatedSection
    // relayouts for both.
    placeRelatedSection();
    if (m_empty)
        m_empty->setGeometry(viewport()->rect());
}

void ClipGridView::scrollContentsBy(int, int)
{
    // Painting reads the scroll value directly, so any scroll just repaints the viewport; no
    // pixels are moved.
    viewport()->update();
}

bool ClipGridView::viewportEvent(QEvent *event)
{
    // A resize of the viewport alone, as when the bottom margin changes, also has to resize the
    // empty slot.
    if (event->type() == QEvent::Resize && m_empty)
        m_empty->setGeometry(viewport()->rect());
    // Leaving the viewport clears the pointed card so its details button hides again.
    if (event->type() == QEvent::Leave)
        pointAt(nullptr);
    if (event->type() == QEvent::ToolTip) {
        showHelp(*static_cast<QHelpEvent *>(event));
        // Returning true stops the base class from showing a tooltip of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QString ClipGridView::deckHelp()
{
    return tr("Spread out: every clip from agents");
}

// Only the agents' deck has help text; a card of a clip has none.
void ClipGridView::showHelp(const QHelpEvent &event)
{
    const ClipItem *item = itemAt(event.pos());
    if (!item || !item->deck()) {
        QToolTip::hideText();
        return;
    }
    // Passing the card rectangle keeps the tip up while the pointer stays on that card.
    QToolTip::showText(event.globalPos(), deckHelp(), viewport(), cardRect(item->id()));
}

void ClipGridView::keyPressEvent(QKeyEvent *event)
{
    const int columns = m_state.gridColumns();
    bool handled = false;
    switch (event->key()) {
    case Qt::Key_Left:
        handled = m_state.move(-1, m_sections);
        break;
    case Qt::Key_Right:
        handled = m_state.move(1, m_sections);
        break;
    case Qt::Key_Up:
        // Up and Down step by a whole row, which is the current column count.
        handled = m_state.move(-columns, m_sections);
        break;
    case Qt::Key_Down:
        handled = m_state.move(columns, m_sections);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<Clip> clip = m_state.selectedClip()) {
            m_runner.activate(*clip);
            handled = true;
        }
        break;
    case Qt::Key_Escape:
        if (m_state.selected()) {
            m_state.setSelected(std::nullopt);
            handled = true;
        }
        break;
    default:
        break;
    }
    // What the grid does not take goes on to the window: Delete to the view.
    event->setAccepted(handled);
}

// Adds the scroll value to turn a viewport point into the content coordinates the geometry uses.
const ClipItem *ClipGridView::itemAt(QPoint point) const
{
    const int cell = m_geometry.cellAt(QPointF(point) + QPointF(0, verticalScrollBar()->value()));
    if (cell < 0)
        return nullptr;
    const GridGeometry::Cell &found = m_geometry.cells()[cell];
    return &m_sections[found.section].items[found.item];
}

const Clip *ClipGridView::clipAt(QPoint point) const
{
    const ClipItem *item = itemAt(point);
    return item ? item->clip() : nullptr;
}

void ClipGridView::mousePressEvent(QMouseEvent *event)
{
    // Any button focuses the grid so keys walk the selection afterwards; only the left button goes
    // on to select.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position().toPoint();
    m_pressed.reset();
    const ClipItem *item = itemAt(*m_pressAt);
    if (!item) {
        // A press on empty space clears the selection.
        m_state.setSelected(std::nullopt);
    } else if (const Clip *clip = item->clip()) {
        // Judged before selecting: the side column it may bring in moves the cards.
        m_pillPressed = installPill(*clip).contains(*m_pressAt);
        // Kept by value: selecting may bring in the side column and move the cards.
        m_pressed = *clip;
        m_state.setSelected(clip->id);
    } else {
        // No press point is kept for the agents' deck, so it can never start a drag; pressing it
        // changes the scope.
        m_pressAt.reset();
        m_state.setScope(LibraryScope::agents());
    }
}

void ClipGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press ends here: a move after it, with a button state that lags, starts no drag.
    const bool pill = std::exchange(m_pillPressed, false);
    const std::optional<QPoint> pressAt = std::exchange(m_pressAt, std::nullopt);
    const std::optional<Clip> pressed = std::exchange(m_pressed, std::nullopt);
    // A press that became a drag installs nothing.
    if (!pill || !pressAt || !pressed || !pressed->skillRepo)
        return;
    m_runner.run(ClipVerb::installSkill(*pressed->skillRepo), *pressed);
}

QRectF ClipGridView::installPill(const Clip &clip)
{
    // Only a face recorded as a skills repository has a pill; any other face gets an empty
    // rectangle, which contains no point.
    const auto *skills = std::get_if<SkillRepoFace::Record>(&recordOf(clip));
    if (!skills || !clip.skillRepo)
        return {};
    return SkillRepoFace::pillRect(*skills,
                                   cardRect(clip.id.toString(QUuid::WithoutBraces).toUpper()));
}

void ClipGridView::mouseMoveEvent(QMouseEvent *event)
{
    // Only a free pointer changes which card is pointed at; while a button is held the pointed
    // card stays.
    if (event->buttons() == Qt::NoButton)
        pointAt(clipAt(event->position().toPoint()));
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    // Example: a press at (10, 10) and a move to (12, 13) travel 5 px by Manhattan length, so if
    // that is under the platform's drag distance, nothing starts.
    if ((event->position().toPoint() - *m_pressAt).manhattanLength() <
        QApplication::startDragDistance())
        return;
    // Emptied before dragging, so later moves in this press start no second drag and the release
    // installs nothing.
    m_pressAt.reset();
    if (const std::optional<Clip> pressed = std::exchange(m_pressed, std::nullopt))
        startDrag(*pressed);
}

void ClipGridView::pointAt(const Clip *clip)
{
    const std::optional<QUuid> pointed = clip ? std::optional(clip->id) : std::nullopt;
    if (pointed == m_pointedAt)
        return;
    // Repaints both the card that lost the pointer and the one that gained it, so the details
    // button moves with it.
    updateCard(std::exchange(m_pointedAt, pointed));
    updateCard(m_pointedAt);
}

void ClipGridView::startDrag(const Clip &clip)
{
    // A secret leaves only through the copy that deletes it.
    if (clip.sensitive)
        return;
    // The list carries a long text cut; what leaves the library is the whole clip, or nothing.
    const std::optional<Clip> whole = logged("whole clip", [this, &clip] {
                                          return m_state.parts().store.whole(clip);
                                      }).value_or(std::nullopt);
    if (!whole)
        return;
    auto *data = new QMimeData;
    data->setText(whole->text);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect card = cardRect(clip.id.toString(QUuid::WithoutBraces).toUpper());
    if (!card.isEmpty()) {
        const QPixmap face = viewport()->grab(card);
        // The drag image is the card as currently painted, scaled to half its width.
        drag->setPixmap(face.scaledToWidth(card.width() / 2, Qt::SmoothTransformation));
    }
    // Blocks until the drop ends; only a copy is offered, so the clip never leaves the library.
    drag->exec(Qt::CopyAction);
}

void ClipGridView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        styleScrollBar();
}

// A slim thumb in the grid's trailing margin, on the drawer itself: no groove or arrows to
// stand as a wall between the cards and the side column.
void ClipGridView::styleScrollBar()
{
    SlimScrollBar::style(verticalScrollBar(), appearanceOf(palette()));
}

void ClipGridView::wheelEvent(QWheelEvent *event)
{
    // The hand takes over from a scroll to the selection.
    m_scroll->jumpTo(verticalScrollBar()->value());
    QAbstractScrollArea::wheelEvent(event);
}

void ClipGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const ClipItem *item = itemAt(event->position().toPoint());
    if (!item)
        return;
    if (const Clip *clip = item->clip()) {
        // The item points into m_sections; a copy stays valid even if activating leads to rebuilt
        // sections.
        const Clip activated = *clip;
        m_runner.activate(activated);
    }
}

void ClipGridView::contextMenuEvent(QContextMenuEvent *event)
{
    const Clip *found = clipAt(event->pos());
    if (!found)
        return;
    // Copied for the same reason: selecting and the blocking menu may both rebuild the sections
    // the pointer points into.
    const Clip clip = *found;
    // The menu speaks for the card it opened on, so that card is the selected one.
    m_state.setSelected(clip.id);
    KitMenu menu(this);
    QList<std::pair<QAction *, ClipActionRunner::MenuEntry>> actions;
    for (const ClipActionRunner::MenuEntry &entry : ClipActionRunner::menu(clip)) {
        if (entry.dividerBefore)
            menu.addSeparator();
        QAction *action = menu.addAction(entry.label);
        if (entry.destructive)
            KitMenu::markDestructive(action);
        actions.append({action, entry});
    }
    // Blocks until the menu closes; a dismissed menu returns null, which matches no action, so
    // nothing runs.
    QAction *chosen = menu.exec(event->globalPos());
    for (const auto &[action, entry] : actions) {
        if (action != chosen)
            continue;
        // An entry with no verb stands for activating the clip.
        if (entry.verb)
            m_runner.run(*entry.verb, clip);
        else
            m_runner.activate(clip);
    }
}

#include "moc_ClipGridView.cpp"

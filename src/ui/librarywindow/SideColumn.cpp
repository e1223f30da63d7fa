/*
 * Fills the library's side column with either an index card holding a ClipInspector for the
 * selected clip or a TodayCard when nothing is selected and the state has a side. refresh chooses
 * between them whenever the lists, the selection, the scope or the copied flash change, and drops
 * the other one. New content plays the entry spring, which slides the card in from the right and
 * fades it in. A second spring raises the "Copied" capsule over the card while the state's copied
 * flash names the pulled clip. placeChildren lays everything out from the two springs' current
 * values and runs on every spring step and resize.
 */
#include "ui/librarywindow/SideColumn.h"

#include "base/Log.h"
#include "library/ClipEditing.h"
#include "library/LibraryLists.h"
#include "present/PanelWords.h"
#include "store/LibraryStore.h"
#include "ui/cards/PagedScrollArea.h"
#include "ui/cards/TodayCard.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/kit/HUDLabel.h"
#include "ui/kit/SlimScrollBar.h"
#include "ui/kit/Theme.h"
#include "ui/librarywindow/SpringMotion.h"
#include "ui/librarywindow/model/ClipActionRunner.h"
#include "ui/librarywindow/model/LibraryViewState.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// "Copied" comes in with a little bounce and settles out without one.
constexpr Spring flashIn{0.5, 0.85};
constexpr Spring flashOut{0.5, 1.0};

void lookThrough(QScrollArea *scroll, QWidget *content)
{
    // Frameless, with no horizontal bar and no filled backgrounds, so the column behind shows
    // through.
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SlimScrollBar::follow(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

QScrollArea *scrollAround(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    lookThrough(scroll, content);
    // A resizable widget follows the scroll area's width.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

// The inspector's text may be longer than any widget may be tall: the scroll spans the range
// of the whole text, then the note and the facts.
QScrollArea *pagedScrollAround(QWidget *content, QWidget *parent)
{
    auto *scroll = new PagedScrollArea(parent);
    lookThrough(scroll, content);
    scroll->setContent(content);
    return scroll;
}

} // namespace

SideColumn::SideColumn(LibraryViewState &state, ClipActionRunner &runner, const KitContext &kit,
                       const BreathingTicker &ticker, QString imagesFolder, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_runner(runner)
    , m_kit(kit)
    , m_imagesFolder(std::move(imagesFolder))
    , m_capsule(new HUDLabel(HUDLabel::Style::Overlay, PanelWords::copied(), this))
    , m_entry(new SpringMotion(kit.clock, ticker, 1, this))
    , m_rise(new SpringMotion(kit.clock, ticker, 0, this))
{
    // The capsule starts hidden; placeChildren shows it only while its rise is above zero.
    m_capsule->hide();
    connect(m_entry, &SpringMotion::moved, this, &SideColumn::placeChildren);
    connect(m_rise, &SpringMotion::moved, this, &SideColumn::placeChildren);
    LibraryLists &lists = m_state.parts().lists;
    for (const auto signal :
         {&LibraryLists::clipsChanged, &LibraryLists::todayChanged, &LibraryLists::filterChanged})
        connect(&lists, signal, this, &SideColumn::refresh);
    connect(&m_state, &LibraryViewState::selectedChanged, this, &SideColumn::refresh);
    connect(&m_state, &LibraryViewState::scopeChanged, this, &SideColumn::refresh);
    connect(&m_state, &LibraryViewState::copiedFlashChanged, this, &SideColumn::refresh);
    refresh();
}

void SideColumn::refresh()
{
    // A selected clip takes the column over the today card.
    if (const std::optional<Clip> clip = m_state.selectedClip()) {
        dropToday();
        showPulled(*clip);
    } else if (m_state.hasSide()) {
        dropPulled();
        showToday();
    }
    // Otherwise the column leaves with what it shows, and the view clears it once gone.
    const bool copied = m_pulledId && m_state.copiedFlash() == m_pulledId;
    // A hidden column jumps straight to the end state; a visible one springs the capsule in with a
    // bounce and out without one.
    if (!isVisible())
        m_rise->jumpTo(copied ? 1 : 0);
    else if (copied)
        m_rise->moveTo<flashIn>(1);
    else
        m_rise->moveTo<flashOut>(0);
    // Placing now applies the new card and capsule without waiting for the next spring step.
    placeChildren();
}

void SideColumn::clear()
{
    dropPulled();
    dropToday();
}

qreal SideColumn::entry() const
{
    return m_entry->value();
}

qreal SideColumn::capsuleRise() const
{
    return m_rise->value();
}

void SideColumn::enter()
{
    // A column coming in as a whole brings its content with it.
    m_entry->jumpTo(isVisible() ? 0 : 1);
    m_entry->moveTo<Theme::Motion::settle>(1);
}

void SideColumn::showPulled(const Clip &clip)
{
    // The inspector shows the clip whole, the list carries a long text cut, and a beginning
    // shown for the whole could be saved as the clip's text.
    const std::optional<Clip> whole = logged("whole clip", [this, &clip] {
                                          return m_state.parts().store.whole(clip);
                                      }).value_or(std::nullopt);
    if (!whole) {
        dropPulled();
        return;
    }
    // Another clip gets a fresh inspector: nothing revealed, its code folded.
    if (m_pulledId != clip.id)
        dropPulled();
    if (!m_pulled) {
        // A new card: the inspector in a padded content widget inside a paged scroll area, placed
        // on the card.
        m_pulled = new IndexCard(this);
        m_inspector = new ClipInspector(m_kit);
        m_inspector->setUrlOpener(&m_runner.opener());
        connect(m_inspector, &ClipInspector::typingDone, this, &SideColumn::typingDone);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(22, 22, 22, 22);
        layout->addWidget(m_inspector);
        layout->addStretch();
        m_pulled->setContent(pagedScrollAround(content, m_pulled));
        m_pulled->show();
        // The id is recorded only when a card is built, and it is what lets the next refresh keep
        // this inspector.
        m_pulledId = clip.id;
        enter();
    }
    // A clip found secret after it was pulled, as a picture whose text was read, turns over.
    m_pulled->setTab(CardTab::of(clip, m_kit.display));
    // A sensitive clip shows its card face down.
    m_pulled->setFace(clip.sensitive ? CardFace::FaceDown : CardFace::Paper);
    ClipInspector::Options options;
    // The verb acts on the clip the inspector shows when the verb runs, and does nothing once the
    // inspector is gone.
    options.perform = [this](const ClipVerb &verb) {
        if (m_inspector && m_inspector->clip())
            m_runner.run(verb, *m_inspector->clip());
    };
    options.copyOnly = true;
    options.editing = ClipEditing::on(m_state.parts().edits, m_state.parts().filingRules, clip);
    options.onMac = true;
    m_inspector->show(*whole, options);
    // The capsule must stay above the card and its content.
    m_capsule->raise();
}

void SideColumn::showToday()
{
    const TodaySummary &today = *m_state.parts().lists.today();
    // An existing today card is updated in place, with no new entry.
    if (m_today) {
        m_today->setToday(today);
        return;
    }
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    // No left margin; the trailing padding keeps the card off the column's right edge.
    layout->setContentsMargins(0, verticalPadding, trailingPadding, verticalPadding);
    m_today = new TodayCard(
        m_kit, today, false, [this](const Clip &clip) { m_state.openFromToday(clip); }, content);
    layout->addWidget(m_today);
    layout->addStretch();
    m_todayScroll = scrollAround(content, this);
    m_todayScroll->show();
    enter();
}

// Later, not now: the press or the verb that led here may still be running inside the card.
void SideColumn::dropPulled()
{
    if (m_pulled) {
        m_pulled->hide();
        m_pulled->deleteLater();
    }
    // The pointers clear whether or not a card existed, so the layout sees no card at once; the
    // rise drops to 0 so the next card's capsule starts hidden.
    m_pulled = nullptr;
    m_inspector = nullptr;
    m_pulledId.reset();
    m_rise->jumpTo(0);
}

void SideColumn::dropToday()
{
    // The today card is removed the same way, hidden now and deleted later.
    if (m_todayScroll) {
        m_todayScroll->hide();
        m_todayScroll->deleteLater();
    }
    m_todayScroll = nullptr;
    m_today = nullptr;
}

void SideColumn::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

void SideColumn::placeChildren()
{
    const qreal entry = m_entry->value();
    if (m_todayScroll) {
        m_todayScroll->setGeometry(rect());
        SpringMotion::fade(m_todayScroll, entry);
    }
    if (m_pulled) {
        // Entry 0 puts the card one column width to the right and 1 puts it in place; with width
        // 300 and entry 0.5 it sits 150 px in.
        const int slide = int(std::lround((1 - entry) * width()));
        const QRect card(slide, verticalPadding, width() - trailingPadding,
                         height() - 2 * verticalPadding);
        m_pulled->setCardGeometry(card);
        SpringMotion::fade(m_pulled, entry);
        const qreal rise = m_rise->value();
        const QSize capsule = m_capsule->sizeHint();
        // At rise 0 the capsule's top rests on the card's bottom edge; at rise 1 its bottom is
        // capsuleLift above that edge, centred on the card.
        const int sink = int(std::lround((1 - rise) * (capsuleLift + capsule.height())));
        m_capsule->setGeometry(card.center().x() - capsule.width() / 2,
                               card.bottom() - capsuleLift - capsule.height() + sink,
                               capsule.width(), capsule.height());
        SpringMotion::fade(m_capsule, rise);
        // The capsule is hidden as soon as the rise reaches 0 or below.
        m_capsule->setVisible(rise > 0);
        m_capsule->raise();
    } else {
        // Without a pulled card there is nothing for the capsule to sit on.
        m_capsule->hide();
    }
}

#include "moc_SideColumn.cpp"

/*
 * Keeps the day's summary and a lazily built TodayCardRecord that both the content widget and
 * open() read. The record is rebuilt on first use, after setToday() or a hold change resets it,
 * and whenever the clock's calendar day moves on. A card left open past midnight therefore shows
 * the new date on its next draw.
 */
#include "ui/cards/TodayCard.h"

#include "base/Clock.h"
#include "ui/cards/TodayCardContent.h"
#include "ui/clipkit/KitContext.h"

TodayCard::TodayCard(const KitContext &context, const TodaySummary &today, bool compact,
                     Open onOpen, QWidget *parent)
    : IndexCard(parent)
    , m_context(context)
    , m_today(today)
    , m_compact(compact)
    , m_onOpen(std::move(onOpen))
{
    setTab(CardTab::none());
    setFace(CardFace::Paper);
    setFitsContent(compact);
    setContent(new TodayCardContent(*this));
    content()->setAccessibleDescription(TodayCardRecord::summaryLine(today, m_context.display));
    if (const HeldLibrary *held = m_context.display.held)
        connect(held, &HeldLibrary::changed, this, &TodayCard::recount);
}

// A hold changes what counts as sorting, not the summary.
void TodayCard::recount()
{
    // The next record() call rebuilds the record under the new hold state, and rowsChanged
    // repaints and re-clamps focus.
    m_record.reset();
    content()->setAccessibleDescription(TodayCardRecord::summaryLine(m_today, m_context.display));
    static_cast<TodayCardContent *>(content())->rowsChanged();
}

void TodayCard::setToday(const TodaySummary &today)
{
    // An equal summary returns early, so pushing the same data again costs no relayout.
    if (m_today == today)
        return;
    m_today = today;
    m_record.reset();
    content()->setAccessibleDescription(TodayCardRecord::summaryLine(today, m_context.display));
    // The height depends on the record, so both the card and its content have their geometry
    // invalidated.
    updateGeometry();
    content()->updateGeometry();
    static_cast<TodayCardContent *>(content())->rowsChanged();
}

const TodayCardRecord &TodayCard::record() const
{
    const QDateTime now = m_context.clock.now();
    const QDate day = m_context.display.calendar.dateOf(now);
    // The cached record is reused only within the calendar day it was made for.
    if (!m_record || day != m_recordDay) {
        m_record = TodayCardRecord::of(m_today, m_compact, now, m_context.display);
        m_recordDay = day;
    }
    return *m_record;
}

void TodayCard::open(qsizetype row) const
{
    const QList<TodayCardRecord::Row> rows = record().rows();
    // Row indexes come from the widget and may be stale: an index out of range, or a card with no
    // callback, opens nothing.
    if (m_onOpen && row >= 0 && row < rows.size())
        m_onOpen(rows[row].clip);
}

#include "moc_TodayCard.cpp"

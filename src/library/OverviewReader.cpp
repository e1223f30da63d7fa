#include "library/OverviewReader.h"

#include "base/Log.h"
#include "store/Calendar.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"

OverviewReader::OverviewReader(LibraryStore &store, Limits limits, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_limits(limits)
    , m_clock(clock)
    , m_thread(QStringLiteral("overview reader"))
{
    // Observed from the worker, so that the reads after each burst of writes to the clips run
    // there. A read that fails ends nothing: the next write reads again.
    m_changes = m_store.observeChanges(m_thread.worker(), [this] { readOverview(); });
}

OverviewReader::~OverviewReader()
{
    m_changes.reset();
    m_thread.stop();
}

void OverviewReader::readToday()
{
    m_thread.post([this] {
        // A summary that cannot be read leaves the one shown.
        const std::optional<TodaySummary> summary = logged("today", [this] { return today(); });
        if (!summary)
            return;
        // The owner waits for this thread before it goes, so it is still here.
        QMetaObject::invokeMethod(this, [this, today = *summary] { emit todayRead(today); });
    });
}

TodaySummary OverviewReader::today() const
{
    // The user's calendar as it is now: the time zone may have changed since the start.
    return m_store.today(m_clock.now(), Calendar::current(), m_limits.today);
}

// All of it or nothing: an overview with one part missing would show an empty list, no
// counts or no summary while the library holds clips.
void OverviewReader::readOverview()
{
    const LibraryFilter newest{
        .scope = LibraryFilter::Scope::timeline(), .query = {}, .limit = m_limits.recent};
    std::optional<LibraryOverview> overview = logged("overview", [&] {
        return LibraryOverview{
            .recent = m_store.fetch(newest), .counts = m_store.counts(), .today = today()};
    });
    if (!overview)
        return;
    QMetaObject::invokeMethod(
        this, [this, overview = std::move(*overview)] { emit overviewRead(overview); });
}

#include "moc_OverviewReader.cpp"

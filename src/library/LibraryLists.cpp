/*
 * Holds what the screens list and fills it from two background readers. StoreReader answers the
 * current filter with rows or a failure. OverviewReader answers with the recent clips, the counts
 * and today's summary. The constructor wires their signals, reads once and arms a wait that reads
 * today's summary again at each new day.
 */
#include "library/LibraryLists.h"

#include "base/Log.h"
#include "library/Assign.h"
#include "store/Calendar.h"
#include "store/LibraryStore.h"

#include <QSettings>

namespace {

// Only the raw text of Newest, read from the settings, gives Newest. No settings, no stored value
// or any other text gives Value.
LibraryFilter::Sort storedReadSort(QSettings *settings)
{
    const bool newest = settings && settings->value(LibraryLists::readSortKey).toString() ==
                                        rawText(LibraryFilter::Sort::Newest);
    return newest ? LibraryFilter::Sort::Newest : LibraryFilter::Sort::Value;
}

} // namespace

LibraryLists::LibraryLists(LibraryStore &store, QSettings *settings, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock)
    , m_reader(store)
    , m_overview(store, {.recent = recentLimit, .today = todayLimit}, m_clock)
    , m_filter{.scope = LibraryFilter::Scope::timeline(), .query = {}, .limit = 200}
    , m_readSort(storedReadSort(settings))
{
    connect(&m_reader, &StoreReader::rowsRead, this, &LibraryLists::takeRows);
    connect(&m_reader, &StoreReader::readFailed, this, &LibraryLists::takeFailure);
    connect(&m_overview, &OverviewReader::overviewRead, this, &LibraryLists::takeOverview);
    connect(&m_overview, &OverviewReader::todayRead, this, &LibraryLists::setToday);
    refresh();
    waitForNextDay();
}

LibraryLists::~LibraryLists() = default;

void LibraryLists::refresh()
{
    // Clearing the flag lets a failure of this new read be logged again.
    m_failureLogged = false;
    m_reader.setFilter(m_filter);
}

void LibraryLists::setFilter(LibraryFilter filter)
{
    // The sort is decided here, whatever the caller set. setReadSort calls back in with the
    // current filter, so a new readSort reaches the reading shelf.
    const bool readingShelf = filter.scope == LibraryFilter::Scope::collection(Collection::Read);
    filter.sort = readingShelf ? m_readSort : LibraryFilter::Sort::Newest;
    assign(this, m_filter, filter, &LibraryLists::filterChanged);
    refresh();
}

void LibraryLists::setReadSort(LibraryFilter::Sort sort)
{
    assign(this, m_readSort, sort, &LibraryLists::readSortChanged);
    if (m_settings)
        m_settings->setValue(readSortKey, rawText(sort));
    setFilter(m_filter);
}

void LibraryLists::takeRows(const QList<Clip> &rows)
{
    // A successful read clears the error and the log flag before the rows are shown.
    m_failureLogged = false;
    setListError(std::nullopt);
    setClips(rows);
}

// std::exchange logs only the first failure of a run; refresh and a successful read reset the
// flag. The error text is still set on every failure.
void LibraryLists::takeFailure(const DatabaseError &error)
{
    // The list keeps what it showed; later writes read again and fail the same way.
    if (!std::exchange(m_failureLogged, true))
        qCCritical(Log::store, "list failed: %s", error.what());
    setListError(error.message());
}

void LibraryLists::takeOverview(const LibraryOverview &overview)
{
    setRecent(overview.recent);
    setCounts(overview.counts);
    setToday(overview.today);
}

void LibraryLists::waitForNextDay()
{
    const QDateTime now = m_clock.now();
    // The zone may have changed since the last day began.
    const Calendar calendar = Calendar::current();
    const QDateTime tomorrow = calendar.startOf(calendar.dateOf(now).addDays(1));
    // The extra millisecond makes the reading land inside the new day. Example: at 23:59:59.500
    // the wait is 500 + 1 = 501 ms. If tomorrow's start is already past, the clamp to zero leaves
    // a 1 ms wait.
    const auto delay = std::chrono::milliseconds(std::max<qint64>(now.msecsTo(tomorrow), 0) + 1);
    // The callback reads today's summary and then arms the next day's wait, which takes the place
    // of m_nextDay.
    m_nextDay = m_clock.after(delay, [this] {
        m_overview.readToday();
        waitForNextDay();
    });
}

void LibraryLists::setClips(const QList<Clip> &clips)
{
    assign(this, m_clips, clips, &LibraryLists::clipsChanged);
}

void LibraryLists::setCounts(const QHash<QString, int> &counts)
{
    assign(this, m_counts, counts, &LibraryLists::countsChanged);
}

void LibraryLists::setToday(const std::optional<TodaySummary> &today)
{
    assign(this, m_today, today, &LibraryLists::todayChanged);
}

void LibraryLists::setRecent(const QList<Clip> &recent)
{
    assign(this, m_recent, recent, &LibraryLists::recentChanged);
}

void LibraryLists::setListError(const std::optional<QString> &error)
{
    assign(this, m_listError, error, &LibraryLists::listErrorChanged);
}

#include "moc_LibraryLists.cpp"

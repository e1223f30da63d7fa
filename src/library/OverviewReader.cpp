#include "library/OverviewReader.h"

#include "base/Log.h"
#include "store/Calendar.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"

OverviewReader::OverviewReader(LibraryStore &store, Limits limits, std::shared_ptr<Clock> clock,
                               QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_limits(limits)
    , m_clock(std::move(clock))
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("overview reader"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    // Observed from the worker, so that the refreshes, and the reads after them, run there.
    // The recent list changes with every write to the clips: the moments the counts and the
    // summary can have changed.
    const LibraryFilter newest{
        .scope = LibraryFilter::Scope::timeline(), .query = {}, .limit = m_limits.recent};
    m_changes = m_store.observe(
        newest, m_worker, [this](const QList<Clip> &recent) { readRest(recent); },
        [](const DatabaseError &error) {
            qCCritical(Log::store, "recent list failed: %s", error.what());
        });
}

OverviewReader::~OverviewReader()
{
    m_changes.reset();
    m_thread.quit();
    m_thread.wait();
}

void OverviewReader::readToday()
{
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            // The owner waits for this thread before it goes, so it is still here.
            QMetaObject::invokeMethod(this, [this, today = today()] { emit todayRead(today); });
        },
        Qt::QueuedConnection);
}

std::optional<TodaySummary> OverviewReader::today() const
{
    // The user's calendar as it is now: the time zone may have changed since the start.
    return logged("today", [&] {
        return m_store.today(m_clock->now(), Calendar::current(), m_limits.today);
    });
}

void OverviewReader::readRest(const QList<Clip> &recent)
{
    LibraryOverview overview{
        .recent = recent,
        .counts =
            logged("counts", [&] { return m_store.counts(); }).value_or(QHash<QString, int>()),
        .today = today()};
    QMetaObject::invokeMethod(
        this, [this, overview = std::move(overview)] { emit overviewRead(overview); });
}

#include "moc_OverviewReader.cpp"

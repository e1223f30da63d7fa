#include "library/LibraryModel.h"

#include "library/InfoProperties.h"
#include "library/ServerAddress.h"
#include "store/DatabaseError.h"
#include "store/LibraryStore.h"
#include "sync/SyncEngine.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

LibraryFilter::Sort storedReadSort(QSettings *settings)
{
    const bool newest = settings && settings->value(LibraryModel::readSortKey).toString() ==
                                        rawText(LibraryFilter::Sort::Newest);
    return newest ? LibraryFilter::Sort::Newest : LibraryFilter::Sort::Value;
}

template<typename Value>
void assign(LibraryModel *model, Value &field, const Value &value, void (LibraryModel::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(model->*changed)();
}

} // namespace

LibraryModel::LibraryModel(LibraryStore &store, const std::optional<QUrl> &apiBase,
                           Environment environment, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_environment(std::move(environment))
    , m_apiBase(apiBase)
    , m_images(store.imagesDirectory())
    , m_filter{.scope = LibraryFilter::Scope::timeline(), .query = {}, .limit = 200}
    , m_readSort(storedReadSort(m_environment.settings))
{
    if (m_apiBase) {
        m_engineClient = std::make_unique<APIClient>(*m_apiBase, m_environment.client);
        m_sync = std::make_unique<SyncEngine>(*m_engineClient, m_store, m_environment.syncClock);
    }
    refresh();
    observeRecent();
}

LibraryModel::~LibraryModel()
{
    m_observation.reset();
    m_recentObservation.reset();
    m_sync.reset();
}

std::optional<QUrl> LibraryModel::configuredAPIBase()
{
    return ServerAddress::fromProperties(
        InfoProperties::read(QCoreApplication::applicationDirPath()));
}

std::optional<APIClient> LibraryModel::api() const
{
    if (!m_apiBase)
        return std::nullopt;
    return APIClient(*m_apiBase, m_environment.client);
}

void LibraryModel::refresh()
{
    m_observation.reset();
    const qint64 generation = ++m_generation;
    m_observation = m_store.observe(m_filter, this, [this, generation](const QList<Clip> &clips) {
        // A result already on its way when a newer observation started is dropped.
        if (generation == m_generation)
            takeListResult(clips);
    });
}

void LibraryModel::takeListResult(const QList<Clip> &clips)
{
    setClips(clips);
    QHash<QString, int> counts;
    try {
        counts = m_store.counts();
    } catch (const DatabaseError &) {
    }
    setCounts(counts);
    std::optional<TodaySummary> today;
    try {
        today = m_store.today(m_environment.now(), m_environment.calendar, todayLimit);
    } catch (const DatabaseError &) {
    }
    setToday(today);
}

void LibraryModel::observeRecent()
{
    m_recentObservation.reset();
    const LibraryFilter newest{
        .scope = LibraryFilter::Scope::timeline(), .query = {}, .limit = recentLimit};
    m_recentObservation =
        m_store.observe(newest, this, [this](const QList<Clip> &clips) { setRecent(clips); });
}

void LibraryModel::setFilter(LibraryFilter filter)
{
    const bool queryChanged = filter.query != m_filter.query;
    const bool readingShelf = filter.scope == LibraryFilter::Scope::collection(Collection::Read);
    filter.sort = readingShelf ? m_readSort : LibraryFilter::Sort::Newest;
    assign(this, m_filter, filter, &LibraryModel::filterChanged);
    refresh();
    if (queryChanged)
        scheduleSemanticSearch();
}

void LibraryModel::setReadSort(LibraryFilter::Sort sort)
{
    assign(this, m_readSort, sort, &LibraryModel::readSortChanged);
    if (m_environment.settings)
        m_environment.settings->setValue(readSortKey, rawText(sort));
    setFilter(m_filter);
}

void LibraryModel::setClips(const QList<Clip> &clips)
{
    assign(this, m_clips, clips, &LibraryModel::clipsChanged);
}

void LibraryModel::setCounts(const QHash<QString, int> &counts)
{
    assign(this, m_counts, counts, &LibraryModel::countsChanged);
}

void LibraryModel::setToday(const std::optional<TodaySummary> &today)
{
    assign(this, m_today, today, &LibraryModel::todayChanged);
}

void LibraryModel::setRecent(const QList<Clip> &recent)
{
    assign(this, m_recent, recent, &LibraryModel::recentChanged);
}

void LibraryModel::setAccount(const std::optional<AccountInfo> &account)
{
    assign(this, m_account, account, &LibraryModel::accountChanged);
}

void LibraryModel::setSyncError(const std::optional<QString> &error)
{
    assign(this, m_syncError, error, &LibraryModel::syncErrorChanged);
}

void LibraryModel::setInstallRequests(const QList<InstallRequest> &requests)
{
    assign(this, m_installRequests, requests, &LibraryModel::installRequestsChanged);
}

void LibraryModel::setInstallTarget(const std::optional<SkillRepoRef> &target)
{
    assign(this, m_installTarget, target, &LibraryModel::installTargetChanged);
}

void LibraryModel::setInstallTargetRequest(const std::optional<QString> &id)
{
    assign(this, m_installTargetRequest, id, &LibraryModel::installTargetRequestChanged);
}

void LibraryModel::setSkillUpdates(const QList<SkillUpdate> &updates)
{
    assign(this, m_skillUpdates, updates, &LibraryModel::skillUpdatesChanged);
}

void LibraryModel::setSiteRules(const QList<SiteRule> &rules)
{
    assign(this, m_siteRules, rules, &LibraryModel::siteRulesChanged);
}

void LibraryModel::setRelated(const QList<Clip> &related)
{
    assign(this, m_related, related, &LibraryModel::relatedChanged);
}

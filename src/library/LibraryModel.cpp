#include "library/LibraryModel.h"

#include "library/InfoProperties.h"
#include "library/ServerAddress.h"
#include "store/LibraryStore.h"
#include "sync/SyncEngine.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<APIClient> engineClient(const std::optional<QUrl> &apiBase,
                                        const ClientEnvironment &client)
{
    return apiBase ? std::make_unique<APIClient>(*apiBase, client) : nullptr;
}

std::unique_ptr<SyncEngine> engine(APIClient *client, LibraryStore &store,
                                   std::shared_ptr<Clock> clock)
{
    return client ? std::make_unique<SyncEngine>(*client, store, std::move(clock)) : nullptr;
}

} // namespace

LibraryModel::LibraryModel(LibraryStore &store, const std::optional<QUrl> &apiBase,
                           Environment environment, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_environment(std::move(environment))
    , m_apiBase(apiBase)
    , m_images(store.imagesDirectory())
    , m_engineClient(engineClient(m_apiBase, m_environment.client))
    , m_sync(engine(m_engineClient.get(), store, m_environment.syncClock))
    , m_edits(store, m_images, m_sync.get(), m_environment.clock)
    , m_lists(store, m_environment.settings, m_environment.clock)
    , m_imageText(
          store, m_environment.recognizer, [this] { m_edits.nudge(); },
          [this](std::function<void()> job) { m_copySink.run(std::move(job)); })
    , m_syncState(m_sync.get(),
                  [this](const QList<InstallRequest> &requests) { setInstallRequests(requests); })
    , m_installs([this] { return api(); })
    , m_serverOperations(
          m_sync.get(), m_syncState, [this] { return api(); }, [this] { libraryErased(); })
    , m_filingRules([this] { return api(); }, [this] { return account().has_value(); },
                    [this] { m_edits.nudge(); })
    , m_meaningSearch([this] { return api(); }, m_environment.clock,
                      [this]() -> const QList<Clip> & { return clips(); })
    , m_indexUpkeep(store, m_environment.clock)
    , m_copySink([this](const CopyEvent &event) { return m_edits.storeCopy(event); })
{
    connect(&m_copySink, &CopySink::stored, this, [this](const Clip &clip) {
        if (clip.kind == ClipKind::Image)
            m_imageText.read(clip);
    });
}

LibraryModel::~LibraryModel() = default;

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

void LibraryModel::setFilter(LibraryFilter filter)
{
    const bool queryChanged = filter.query != m_lists.filter().query;
    m_lists.setFilter(std::move(filter));
    if (queryChanged)
        m_meaningSearch.schedule(m_lists.filter().query);
}

void LibraryModel::ingest(const CopyEvent &event)
{
    const std::optional<Clip> stored = m_edits.storeCopy(event);
    if (stored && stored->kind == ClipKind::Image)
        m_imageText.read(*stored);
}

void LibraryModel::setShelf(const Clip &clip, std::optional<Collection> shelf)
{
    m_edits.setShelf(clip, shelf);
}

void LibraryModel::setTags(const Clip &clip, const std::optional<QStringList> &tags)
{
    m_edits.setTags(clip, tags);
}

void LibraryModel::eraseHistory()
{
    if (m_edits.eraseHistory())
        emit picturesErased();
    refresh();
}

void LibraryModel::libraryErased()
{
    m_images.removeAll();
    emit picturesErased();
    refresh();
}

void LibraryModel::startSync()
{
    m_imageText.readPending();
    m_syncState.start(m_images.path(), api());
}

void LibraryModel::setInstallRequests(const QList<InstallRequest> &requests)
{
    m_installs.setRequests(requests);
}

void LibraryModel::setInstallTarget(const std::optional<SkillRepoRef> &target)
{
    m_installs.setTarget(target);
}

void LibraryModel::setSkillUpdates(const QList<SkillUpdate> &updates)
{
    m_installs.setSkillUpdates(updates);
}

void LibraryModel::resolve(const InstallRequest &request, bool install)
{
    m_installs.resolve(request, install);
}

void LibraryModel::installSheetClosed(bool finished)
{
    m_installs.sheetClosed(finished);
    if (onInstallSheetClosed)
        onInstallSheetClosed();
}

#include "moc_LibraryModel.cpp"

/*
 * Builds and owns the parts of the library model and forwards the screens' calls to them. The
 * constructor creates the image folder first. It creates a server client and a sync engine only
 * when a base address is given. Each later part gets references to earlier ones, or lambdas that
 * call back into the model, such as api() for a fresh client or nudge to wake sync. Copies from
 * the copy sink are stored by the edits part, and image clips then have their text read. An erase,
 * from here or from the server operations part, drops the pictures, announces it and reads the
 * lists again.
 */
#include "library/LibraryModel.h"

#include "api/APIClient.h"
#include "clips/Clip.h"
#include "clips/CopyEvent.h"
#include "library/CopySink.h"
#include "library/FilingRules.h"
#include "library/ImageFolder.h"
#include "library/ImageTextReader.h"
#include "library/InstallRequests.h"
#include "library/LibraryEdits.h"
#include "library/LibraryLists.h"
#include "library/MeaningSearch.h"
#include "library/ServerOperations.h"
#include "library/SyncState.h"
#include "store/IndexUpkeep.h"
#include "store/LibraryStore.h"
#include "store/TodaySummary.h"
#include "sync/SyncEngine.h"

#include <QSettings>

namespace {

// No base address gives no client, and then engine() below gives no sync engine.
std::unique_ptr<APIClient> engineClient(const std::optional<QUrl> &apiBase,
                                        const ClientEnvironment &client)
{
    return apiBase ? std::make_unique<APIClient>(*apiBase, client) : nullptr;
}

std::unique_ptr<SyncEngine> engine(APIClient *client, LibraryStore &store, Clock &clock,
                                   const QSettings *settings)
{
    if (!client)
        return nullptr;
    // Without settings the engine gets a default-constructed SettingsFile. With settings it gets
    // the same file name and format.
    SettingsFile file;
    if (settings)
        file = {settings->fileName(), settings->format()};
    return std::make_unique<SyncEngine>(*client, store, clock, file);
}

} // namespace

// Members are built in declaration order, which this list follows. m_engineClient and m_sync read
// m_apiBase and m_environment, so those must stay declared before them. The lambdas dereference
// members such as m_copySink and m_edits only when called, so they may name parts built after
// them.
LibraryModel::LibraryModel(LibraryStore &store, const std::optional<QUrl> &apiBase,
                           Environment environment, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_environment(std::move(environment))
    , m_apiBase(apiBase)
    , m_images(std::make_unique<ImageFolder>(store.imagesDirectory()))
    , m_engineClient(engineClient(m_apiBase, m_environment.client))
    , m_sync(engine(m_engineClient.get(), store, m_environment.syncClock, m_environment.settings))
    , m_edits(std::make_unique<LibraryEdits>(store, *m_images, m_sync.get(), m_environment.clock))
    , m_lists(std::make_unique<LibraryLists>(store, m_environment.settings, m_environment.clock))
    , m_imageText(std::make_unique<ImageTextReader>(
          store, m_environment.recognizer, [this] { m_edits->nudge(); },
          [this](std::function<void()> job) { m_copySink->run(std::move(job)); }))
    , m_syncState(std::make_unique<SyncState>(
          m_sync.get(),
          [this](const QList<InstallRequest> &requests) { setInstallRequests(requests); }))
    , m_installs(std::make_unique<InstallRequests>([this] { return api(); }))
    , m_serverOperations(std::make_unique<ServerOperations>(m_sync.get(), *m_syncState,
                                                            [this] { libraryErased(); }))
    , m_filingRules(std::make_unique<FilingRules>([this] { return api(); },
                                                  [this] { return account().has_value(); },
                                                  [this] { m_edits->nudge(); }))
    , m_meaningSearch(
          std::make_unique<MeaningSearch>([this] { return api(); }, m_environment.clock,
                                          [this]() -> const QList<Clip> & { return clips(); }))
    , m_indexUpkeep(std::make_unique<IndexUpkeep>(store, m_environment.clock))
    , m_copySink(std::make_unique<CopySink>(
          [this](const CopyEvent &event) { return m_edits->storeCopy(event); }))
{
    // Copies stored by the sink arrive here through its stored signal; only image clips have text
    // to read.
    connect(m_copySink.get(), &CopySink::stored, this, [this](const Clip &clip) {
        if (clip.kind == ClipKind::Image)
            m_imageText->read(clip);
    });
}

LibraryModel::~LibraryModel() = default;

Clock &LibraryModel::clock() const
{
    return m_environment.clock;
}

std::optional<APIClient> LibraryModel::api() const
{
    // A new client is made on each call from the base address and the client environment. Parts
    // given [this] { return api(); } get a fresh one on each use, and none when there is no base
    // address.
    if (!m_apiBase)
        return std::nullopt;
    return APIClient(*m_apiBase, m_environment.client);
}

const ImageFolder &LibraryModel::images() const
{
    return *m_images;
}

LibraryLists &LibraryModel::lists()
{
    return *m_lists;
}

const LibraryEdits &LibraryModel::edits() const
{
    return *m_edits;
}

ImageTextReader &LibraryModel::imageText()
{
    return *m_imageText;
}

SyncState &LibraryModel::syncState()
{
    return *m_syncState;
}

ServerOperations &LibraryModel::serverOperations()
{
    return *m_serverOperations;
}

FilingRules &LibraryModel::filingRules()
{
    return *m_filingRules;
}

InstallRequests &LibraryModel::installs()
{
    return *m_installs;
}

MeaningSearch &LibraryModel::meaningSearch()
{
    return *m_meaningSearch;
}

CopySink &LibraryModel::copySink()
{
    return *m_copySink;
}

const LibraryFilter &LibraryModel::filter() const
{
    return m_lists->filter();
}

const QList<Clip> &LibraryModel::clips() const
{
    return m_lists->clips();
}

const QHash<QString, int> &LibraryModel::counts() const
{
    return m_lists->counts();
}

const std::optional<TodaySummary> &LibraryModel::today() const
{
    return m_lists->today();
}

const QList<Clip> &LibraryModel::recent() const
{
    return m_lists->recent();
}

const std::optional<AccountInfo> &LibraryModel::account() const
{
    return m_syncState->account();
}

void LibraryModel::setAccount(const std::optional<AccountInfo> &account)
{
    m_syncState->setAccount(account);
}

const std::optional<QString> &LibraryModel::syncError() const
{
    return m_syncState->syncError();
}

// The install getters and setters below all forward to the install requests part.
const QList<InstallRequest> &LibraryModel::installRequests() const
{
    return m_installs->requests();
}

const std::optional<SkillRepoRef> &LibraryModel::installTarget() const
{
    return m_installs->target();
}

const std::optional<QString> &LibraryModel::installTargetRequest() const
{
    return m_installs->targetRequest();
}

const QList<SkillUpdate> &LibraryModel::skillUpdates() const
{
    return m_installs->skillUpdates();
}

// The read sort choice lives in the lists part, which also writes it to the settings.
LibraryFilter::Sort LibraryModel::readSort() const
{
    return m_lists->readSort();
}

void LibraryModel::setReadSort(LibraryFilter::Sort sort)
{
    m_lists->setReadSort(sort);
}

const QList<Clip> &LibraryModel::related() const
{
    return m_meaningSearch->related();
}

void LibraryModel::setFilter(LibraryFilter filter)
{
    // The query is compared before the lists take the filter. The meaning search is then scheduled
    // with the query as the lists hold it afterwards.
    const bool queryChanged = filter.query != m_lists->filter().query;
    m_lists->setFilter(std::move(filter));
    if (queryChanged)
        m_meaningSearch->schedule(m_lists->filter().query);
}

void LibraryModel::ingest(const CopyEvent &event)
{
    // Stores on the calling thread rather than through the copy sink, then reads the text of a
    // stored image clip.
    const std::optional<Clip> stored = m_edits->storeCopy(event);
    if (stored && stored->kind == ClipKind::Image)
        m_imageText->read(*stored);
}

void LibraryModel::keep(const Clip &clip)
{
    m_edits->keep(clip);
}

void LibraryModel::deleteClip(const Clip &clip)
{
    m_edits->deleteClip(clip);
}

void LibraryModel::togglePin(const Clip &clip)
{
    m_edits->togglePin(clip);
}

void LibraryModel::setRead(const Clip &clip, bool read)
{
    m_edits->setRead(clip, read);
}

void LibraryModel::setShelf(const Clip &clip, std::optional<Collection> shelf)
{
    m_edits->setShelf(clip, shelf);
}

void LibraryModel::setTags(const Clip &clip, const std::optional<QStringList> &tags)
{
    m_edits->setTags(clip, tags);
}

void LibraryModel::setNote(const Clip &clip, const QString &note)
{
    m_edits->setNote(clip, note);
}

void LibraryModel::eraseHistory()
{
    // picturesErased is announced only when the store's erase succeeded. The list is read again
    // either way, so it shows what the store now holds.
    if (m_edits->eraseHistory())
        emit picturesErased();
    m_lists->refresh();
}

void LibraryModel::libraryErased()
{
    // Unlike eraseHistory, this removes every picture and announces it without any store result to
    // test.
    m_images->removeAll();
    emit picturesErased();
    m_lists->refresh();
}

Task<void> LibraryModel::readImageText(Clip clip)
{
    return m_imageText->read(std::move(clip));
}

void LibraryModel::startSync()
{
    // Pending image text is read before sync starts. The sync state gets the pictures' folder and
    // a fresh client, which is empty without a base address.
    m_imageText->readPending();
    m_syncState->start(m_images->path(), api());
}

Task<void> LibraryModel::signOut()
{
    // Account operations forward to the server operations part, and their tasks go back to the
    // caller as they are.
    return m_serverOperations->signOut();
}

Task<void> LibraryModel::deleteAccount()
{
    return m_serverOperations->deleteAccount();
}

Task<void> LibraryModel::sendCode(QString email)
{
    return m_serverOperations->sendCode(std::move(email));
}

Task<void> LibraryModel::loadSiteRules()
{
    return m_filingRules->load();
}

void LibraryModel::deleteSiteRule(const SiteRule &rule)
{
    m_filingRules->deleteRule(rule);
}

void LibraryModel::undoSiteRule(const Clip &clip)
{
    m_filingRules->undoRule(clip);
}

void LibraryModel::setInstallRequests(const QList<InstallRequest> &requests)
{
    m_installs->setRequests(requests);
}

void LibraryModel::setInstallTarget(const std::optional<SkillRepoRef> &target)
{
    m_installs->setTarget(target);
}

void LibraryModel::setSkillUpdates(const QList<SkillUpdate> &updates)
{
    m_installs->setSkillUpdates(updates);
}

void LibraryModel::resolve(const InstallRequest &request, bool install)
{
    m_installs->resolve(request, install);
}

void LibraryModel::installSheetClosed(bool finished)
{
    // The install requests part answers first. The optional hook runs after it, and only when it
    // is set.
    m_installs->sheetClosed(finished);
    if (onInstallSheetClosed)
        onInstallSheetClosed();
}

#include "moc_LibraryModel.cpp"

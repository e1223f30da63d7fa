#pragma once

#include "api/APIClient.h"
#include "api/ClientEnvironment.h"
#include "base/Clock.h"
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
#include "store/LibraryFilter.h"
#include "store/TodaySummary.h"
#include "sync/Task.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class LibraryStore;
class QSettings;
class SyncEngine;
class TextRecognizer;

// The one main-thread model of the library, made of parts a screen takes one at a time: the
// observed lists and counts, the edits, the image text, the sync state, the account
// operations, the filing rules, the install requests and the search by meaning. Each part
// tells its own changes; a screen follows the part it shows. Lists come from the store; edits
// go to the store and wake sync; copies are stored and the full-text index is kept off the
// main thread. Main thread only. A setter notifies only when the value changes.
class LibraryModel : public QObject
{
    Q_OBJECT

public:
    // What the model takes from its surroundings.
    struct Environment
    {
        QSettings *settings = nullptr; // "read.sort"
        ClientEnvironment client;      // token store and device of the server clients
        // The time now, and the waits of the search by meaning and the index upkeep.
        std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
        // The sync engine's own waits.
        std::shared_ptr<Clock> syncClock = std::make_shared<SystemClock>();
        std::shared_ptr<TextRecognizer> recognizer;
    };

    // With a base address the model owns a sync engine for it; nothing starts until
    // startSync().
    LibraryModel(LibraryStore &store, const std::optional<QUrl> &apiBase, Environment environment,
                 QObject *parent = nullptr);
    // Stores the copies already taken first.
    ~LibraryModel() override;

    // The server base address of the property list beside the executable, read anew.
    static std::optional<QUrl> configuredAPIBase();

    LibraryStore &store() const { return m_store; }
    SyncEngine *sync() const { return m_sync.get(); }
    const ImageFolder &images() const { return m_images; }

    // The parts, for screens that need only one of them.
    LibraryLists &lists() { return m_lists; }
    const LibraryEdits &edits() const { return m_edits; }
    ImageTextReader &imageText() { return m_imageText; }
    SyncState &syncState() { return m_syncState; }
    ServerOperations &serverOperations() { return m_serverOperations; }
    FilingRules &filingRules() { return m_filingRules; }
    InstallRequests &installs() { return m_installs; }
    MeaningSearch &meaningSearch() { return m_meaningSearch; }
    // The capture's way in: copies given here are stored on a worker, in order.
    CopySink &copySink() { return m_copySink; }

    const LibraryFilter &filter() const { return m_lists.filter(); }
    const QList<Clip> &clips() const { return m_lists.clips(); }
    const QHash<QString, int> &counts() const { return m_lists.counts(); }
    const std::optional<TodaySummary> &today() const { return m_lists.today(); }
    const QList<Clip> &recent() const { return m_lists.recent(); }
    const std::optional<AccountInfo> &account() const { return m_syncState.account(); }
    void setAccount(const std::optional<AccountInfo> &account) { m_syncState.setAccount(account); }
    const std::optional<QString> &syncError() const { return m_syncState.syncError(); }
    const QList<InstallRequest> &installRequests() const { return m_installs.requests(); }
    void setInstallRequests(const QList<InstallRequest> &requests);
    const std::optional<SkillRepoRef> &installTarget() const { return m_installs.target(); }
    void setInstallTarget(const std::optional<SkillRepoRef> &target);
    const std::optional<QString> &installTargetRequest() const
    {
        return m_installs.targetRequest();
    }
    const QList<SkillUpdate> &skillUpdates() const { return m_installs.skillUpdates(); }
    void setSkillUpdates(const QList<SkillUpdate> &updates);
    std::function<void()> onInstallSheetClosed;
    const QList<SiteRule> &siteRules() const { return m_filingRules.siteRules(); }
    LibraryFilter::Sort readSort() const { return m_lists.readSort(); }
    // Stores the choice and re-sorts the reading shelf at once.
    void setReadSort(LibraryFilter::Sort sort) { m_lists.setReadSort(sort); }
    const QList<Clip> &related() const { return m_meaningSearch.related(); }

    // Reads the list of the current filter again; only its results reach clips.
    void refresh() { m_lists.refresh(); }
    // The caller's sort is replaced: the reading shelf takes readSort, every other scope
    // the newest first.
    void setFilter(LibraryFilter filter);

    // Ingest and edits. A clip argument counts only by its identifier. ingest stores the
    // copy before it returns; the copy sink queues it for the copy worker.
    void ingest(const CopyEvent &event);
    void keep(const Clip &clip) { m_edits.keep(clip); }
    void deleteClip(const Clip &clip) { m_edits.deleteClip(clip); }
    void togglePin(const Clip &clip) { m_edits.togglePin(clip); }
    void setRead(const Clip &clip, bool read) { m_edits.setRead(clip, read); }
    void setShelf(const Clip &clip, std::optional<Collection> shelf);
    void setTags(const Clip &clip, const std::optional<QStringList> &tags);
    void setNote(const Clip &clip, const QString &note) { m_edits.setNote(clip, note); }
    void eraseHistory();

    // Image text.
    Task<void> readImageText(Clip clip) { return m_imageText.read(std::move(clip)); }

    // The server. Starting sync also makes the shared crash reporter upload its reports.
    void startSync();
    Task<void> signOut() { return m_serverOperations.signOut(); }
    // Fails with the engine's error, or SyncError::noToken() without an engine.
    Task<void> deleteAccount() { return m_serverOperations.deleteAccount(); }
    Task<void> sendCode(QString email) { return m_serverOperations.sendCode(std::move(email)); }
    Task<void> loadSiteRules() { return m_filingRules.load(); }
    void deleteSiteRule(const SiteRule &rule) { m_filingRules.deleteRule(rule); }
    void undoSiteRule(const Clip &clip) { m_filingRules.undoRule(clip); }
    void resolve(const InstallRequest &request, bool install);
    // finished: the install ran to its end in the sheet; else the request reads dismissed.
    void installSheetClosed(bool finished);

signals:
    // Every clip and picture of the library is gone (an erase, or the account's deletion):
    // whatever keeps pictures of them elsewhere, such as the web-picture cache, must forget
    // them too.
    void picturesErased();

private:
    std::optional<APIClient> api() const;
    void libraryErased();

    LibraryStore &m_store;
    Environment m_environment;
    std::optional<QUrl> m_apiBase;
    ImageFolder m_images;
    std::unique_ptr<APIClient> m_engineClient;
    std::unique_ptr<SyncEngine> m_sync;

    LibraryEdits m_edits;
    LibraryLists m_lists;
    ImageTextReader m_imageText;
    SyncState m_syncState;
    InstallRequests m_installs;
    ServerOperations m_serverOperations;
    FilingRules m_filingRules;
    MeaningSearch m_meaningSearch;
    IndexUpkeep m_indexUpkeep;
    // Last, so that it goes first: its worker uses the parts above.
    CopySink m_copySink;
};

#pragma once

#include "api/ClientEnvironment.h"
#include "base/Clock.h"
#include "clips/ClipEnums.h"
#include "store/LibraryFilter.h"
#include "sync/Task.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class APIClient;
class CopySink;
class FilingRules;
class ImageFolder;
class ImageTextReader;
class IndexUpkeep;
class InstallRequests;
class LibraryEdits;
class LibraryLists;
class LibraryStore;
class MeaningSearch;
class QSettings;
class ServerOperations;
class SyncEngine;
class SyncState;
class TextRecognizer;
struct AccountInfo;
struct Clip;
struct CopyEvent;
struct InstallRequest;
struct SiteRule;
struct SkillRepoRef;
struct SkillUpdate;
struct TodaySummary;

// The one main-thread model of the library, made of parts a screen takes one at a time: the
// observed lists and counts, the edits, the image text, the sync state, the account
// operations, the filing rules, the install requests and the search by meaning. Each part
// tells its own changes; a screen follows the part it shows and includes only that part's
// header. Lists come from the store; edits go to the store and wake sync; copies are stored
// and the full-text index is kept off the main thread. Main thread only. A setter notifies
// only when the value changes.
class LibraryModel : public QObject
{
    Q_OBJECT

public:
    // What the model takes from its surroundings. Both clocks outlive the model.
    struct Environment
    {
        QSettings *settings = nullptr; // "read.sort"
        ClientEnvironment client;      // token store and device of the server clients
        // The time now, and the waits of the search by meaning and the index upkeep.
        Clock &clock = SystemClock::shared();
        // The sync engine's own waits.
        Clock &syncClock = SystemClock::shared();
        std::shared_ptr<TextRecognizer> recognizer;
    };

    // With a base address the model owns a sync engine for it; nothing starts until
    // startSync().
    LibraryModel(LibraryStore &store, const std::optional<QUrl> &apiBase, Environment environment,
                 QObject *parent = nullptr);
    // Stores the copies already taken first.
    ~LibraryModel() override;

    LibraryStore &store() const { return m_store; }
    SyncEngine *sync() const { return m_sync.get(); }
    const ImageFolder &images() const;
    // The time of the library's own stamps.
    Clock &clock() const;

    // The parts, for screens that need only one of them.
    LibraryLists &lists();
    const LibraryEdits &edits() const;
    ImageTextReader &imageText();
    SyncState &syncState();
    ServerOperations &serverOperations();
    FilingRules &filingRules();
    InstallRequests &installs();
    MeaningSearch &meaningSearch();
    // The capture's way in: copies given here are stored on a worker, in order.
    CopySink &copySink();

    const LibraryFilter &filter() const;
    const QList<Clip> &clips() const;
    const QHash<QString, int> &counts() const;
    const std::optional<TodaySummary> &today() const;
    const QList<Clip> &recent() const;
    const std::optional<AccountInfo> &account() const;
    void setAccount(const std::optional<AccountInfo> &account);
    const std::optional<QString> &syncError() const;
    const QList<InstallRequest> &installRequests() const;
    void setInstallRequests(const QList<InstallRequest> &requests);
    const std::optional<SkillRepoRef> &installTarget() const;
    void setInstallTarget(const std::optional<SkillRepoRef> &target);
    const std::optional<QString> &installTargetRequest() const;
    const QList<SkillUpdate> &skillUpdates() const;
    void setSkillUpdates(const QList<SkillUpdate> &updates);
    std::function<void()> onInstallSheetClosed;
    LibraryFilter::Sort readSort() const;
    // Stores the choice and re-sorts the reading shelf at once.
    void setReadSort(LibraryFilter::Sort sort);
    const QList<Clip> &related() const;

    // The caller's sort is replaced: the reading shelf takes readSort, every other scope
    // the newest first.
    void setFilter(LibraryFilter filter);

    // Ingest and edits. A clip argument counts only by its identifier. ingest stores the
    // copy before it returns; the copy sink queues it for the copy worker.
    void ingest(const CopyEvent &event);
    void keep(const Clip &clip);
    void deleteClip(const Clip &clip);
    void togglePin(const Clip &clip);
    void setRead(const Clip &clip, bool read);
    void setShelf(const Clip &clip, std::optional<Collection> shelf);
    void setTags(const Clip &clip, const std::optional<QStringList> &tags);
    void setNote(const Clip &clip, const QString &note);
    void eraseHistory();

    // Image text.
    Task<void> readImageText(Clip clip);

    // The server. Starting sync also makes the shared crash reporter upload its reports.
    void startSync();
    Task<void> signOut();
    // Fails with the engine's error, or SyncError::noToken() without an engine.
    Task<void> deleteAccount();
    Task<void> sendCode(QString email);
    Task<void> loadSiteRules();
    void deleteSiteRule(const SiteRule &rule);
    void undoSiteRule(const Clip &clip);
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
    std::unique_ptr<ImageFolder> m_images;
    std::unique_ptr<APIClient> m_engineClient;
    std::unique_ptr<SyncEngine> m_sync;

    std::unique_ptr<LibraryEdits> m_edits;
    std::unique_ptr<LibraryLists> m_lists;
    std::unique_ptr<ImageTextReader> m_imageText;
    std::unique_ptr<SyncState> m_syncState;
    std::unique_ptr<InstallRequests> m_installs;
    std::unique_ptr<ServerOperations> m_serverOperations;
    std::unique_ptr<FilingRules> m_filingRules;
    std::unique_ptr<MeaningSearch> m_meaningSearch;
    std::unique_ptr<IndexUpkeep> m_indexUpkeep;
    // Last, so that it goes first: its worker uses the parts above.
    std::unique_ptr<CopySink> m_copySink;
};

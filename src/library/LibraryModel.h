#pragma once

#include "api/APIClient.h"
#include "api/ClientEnvironment.h"
#include "clips/Clip.h"
#include "clips/CopyEvent.h"
#include "library/ImageFolder.h"
#include "store/Calendar.h"
#include "store/Database.h"
#include "store/LibraryFilter.h"
#include "store/TodaySummary.h"
#include "sync/SyncClock.h"
#include "sync/Task.h"

#include <QFuture>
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

// The one main-thread model that every screen reads and edits through: the clips of the
// current filter with their counts and daily summary, the newest clips, the account and
// sync state mirrored from the engine, install requests and the clips related by meaning
// to the search. Lists come from store observations; edits go to the store and wake sync.
// Main thread only. A setter notifies only when the value changes.
class LibraryModel : public QObject
{
    Q_OBJECT

public:
    // What the model takes from its surroundings.
    struct Environment
    {
        QSettings *settings = nullptr; // "read.sort"
        ClientEnvironment client;      // token store and device of the server clients
        // The waits of the state copy and of the search by meaning.
        std::shared_ptr<SyncClock> clock = std::make_shared<SteadySyncClock>();
        // The sync engine's own waits.
        std::shared_ptr<SyncClock> syncClock = std::make_shared<SteadySyncClock>();
        std::shared_ptr<TextRecognizer> recognizer;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        Calendar calendar = Calendar::current();
    };

    static constexpr int recentLimit = 8;
    static constexpr int todayLimit = 5;
    static constexpr int pendingImageLimit = 20;
    static constexpr int relatedLimit = 20;
    static constexpr std::chrono::milliseconds mirrorInterval{5000};
    static constexpr std::chrono::milliseconds searchDelay{400};
    static constexpr std::chrono::seconds syncInterval{60};
    static inline const QString readSortKey = QStringLiteral("read.sort");

    // With a base address the model owns a sync engine for it; nothing starts until
    // startSync().
    LibraryModel(LibraryStore &store, const std::optional<QUrl> &apiBase, Environment environment,
                 QObject *parent = nullptr);
    ~LibraryModel() override;

    // The server base address of the property list beside the executable, read anew.
    static std::optional<QUrl> configuredAPIBase();

    LibraryStore &store() const { return m_store; }
    SyncEngine *sync() const { return m_sync.get(); }
    const ImageFolder &images() const { return m_images; }

    const LibraryFilter &filter() const { return m_filter; }
    const QList<Clip> &clips() const { return m_clips; }
    const QHash<QString, int> &counts() const { return m_counts; }
    const std::optional<TodaySummary> &today() const { return m_today; }
    const QList<Clip> &recent() const { return m_recent; }
    const std::optional<AccountInfo> &account() const { return m_account; }
    void setAccount(const std::optional<AccountInfo> &account);
    const std::optional<QString> &syncError() const { return m_syncError; }
    const QList<InstallRequest> &installRequests() const { return m_installRequests; }
    void setInstallRequests(const QList<InstallRequest> &requests);
    const std::optional<SkillRepoRef> &installTarget() const { return m_installTarget; }
    void setInstallTarget(const std::optional<SkillRepoRef> &target);
    const std::optional<QString> &installTargetRequest() const { return m_installTargetRequest; }
    const QList<SkillUpdate> &skillUpdates() const { return m_skillUpdates; }
    void setSkillUpdates(const QList<SkillUpdate> &updates);
    std::function<void()> onInstallSheetClosed;
    const QList<SiteRule> &siteRules() const { return m_siteRules; }
    LibraryFilter::Sort readSort() const { return m_readSort; }
    // Stores the choice and re-sorts the reading shelf at once.
    void setReadSort(LibraryFilter::Sort sort);
    const QList<Clip> &related() const { return m_related; }

    // Restarts the list observation for the current filter; only its results reach clips.
    void refresh();
    // The caller's sort is replaced: the reading shelf takes readSort, every other scope
    // the newest first.
    void setFilter(LibraryFilter filter);

    // Ingest and edits. A clip argument counts only by its identifier.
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
    void readPendingImageText();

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
    void installSheetClosed();

signals:
    void filterChanged();
    void clipsChanged();
    void countsChanged();
    void todayChanged();
    void recentChanged();
    void accountChanged();
    void syncErrorChanged();
    void installRequestsChanged();
    void installTargetChanged();
    void installTargetRequestChanged();
    void skillUpdatesChanged();
    void siteRulesChanged();
    void readSortChanged();
    void relatedChanged();

private:
    std::optional<APIClient> api() const;
    void observeRecent();
    void takeListResult(const QList<Clip> &clips);
    void edit(const Clip &clip, const std::function<void(Clip &)> &mutation);
    void nudge();
    void scheduleSemanticSearch();
    Task<void> searchByMeaning(QString text, quint64 search);
    Task<void> readPendingImageTextNow();
    Task<void> mirrorEngine();
    Task<void> answerInstall(QString id, bool installed);
    Task<void> deleteSiteRuleOnServer(QString site);
    Task<void> undoSiteRuleOnServer(QUuid clipID);

    void setClips(const QList<Clip> &clips);
    void setCounts(const QHash<QString, int> &counts);
    void setToday(const std::optional<TodaySummary> &today);
    void setRecent(const QList<Clip> &recent);
    void setSyncError(const std::optional<QString> &error);
    void setInstallTargetRequest(const std::optional<QString> &id);
    void setSiteRules(const QList<SiteRule> &rules);
    void setRelated(const QList<Clip> &related);

    LibraryStore &m_store;
    Environment m_environment;
    std::optional<QUrl> m_apiBase;
    ImageFolder m_images;
    std::unique_ptr<APIClient> m_engineClient;
    std::unique_ptr<SyncEngine> m_sync;

    LibraryFilter m_filter;
    QList<Clip> m_clips;
    QHash<QString, int> m_counts;
    std::optional<TodaySummary> m_today;
    QList<Clip> m_recent;
    std::unique_ptr<DatabaseObservation> m_observation;
    std::unique_ptr<DatabaseObservation> m_recentObservation;
    qint64 m_generation = 0;
    std::optional<AccountInfo> m_account;
    std::optional<QString> m_syncError;
    QList<InstallRequest> m_installRequests;
    std::optional<SkillRepoRef> m_installTarget;
    std::optional<QString> m_installTargetRequest;
    QList<SkillUpdate> m_skillUpdates;
    QList<SiteRule> m_siteRules;
    LibraryFilter::Sort m_readSort;
    QList<Clip> m_related;
    quint64 m_search = 0; // the pending search by meaning; a newer one replaces it
};

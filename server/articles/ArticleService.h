#pragma once

#include "server/articles/ArticleExtractor.h"
#include "server/articles/PageFetcher.h"
#include "server/sync/SyncStore.h"

#include <QObject>
#include <QThreadPool>

// The readable text of the page a clip was saved from: read once through the page fetcher,
// extracted off the serving thread, then kept with the clip until its content changes, when
// its account has room for it (it is served all the same).
class ArticleService : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Found, None, Busy };
    using Done = std::function<void(Outcome, const ArticleText &)>;

    ArticleService(std::shared_ptr<Database> database, const SyncStore &clips, PageFetcher &fetcher,
                   const StorageGuard &storage, QObject *parent = nullptr);

    // Calls done once, on this object's thread. The address and the site are the asking
    // peer's, as the per-address limits count them (an IPv6 peer by its /64 and its /48).
    void article(const QString &account, const QString &address, const QString &site,
                 const QString &clipId, Done done);

    // Fetches at once: 32 addresses take half of them (see HACKING.md).
    static constexpr int maxFetches = 128;
    // What one account, and one address whatever its accounts, may fetch at once, so that
    // slow pages of one leave the rest to others; a /48 may take a quarter of the whole.
    static constexpr int maxFetchesPerAccount = 2;
    static constexpr int maxFetchesPerAddress = 2;
    static constexpr int maxFetchesPerSite = maxFetches / 4;

private:
    std::optional<ArticleText> stored(const QString &account, const QString &clipId) const;
    void keep(const QString &account, const QString &clipId, const ArticleText &article);
    void extractAndKeep(const QString &account, const QString &clipId, const FetchedPage &page,
                        Done done);

    std::shared_ptr<Database> m_database;
    const SyncStore &m_clips;
    PageFetcher &m_fetcher;
    const StorageGuard &m_storage;
    int m_fetching = 0;
    QHash<QString, int> m_fetchingFor;
    QHash<QString, int> m_fetchingFrom;
    QHash<QString, int> m_fetchingWithin;
    QThreadPool m_extractors; // destroyed first: waits for running extractions
};

#pragma once

#include "server/articles/ArticleExtractor.h"
#include "server/articles/FetchSlots.h"
#include "server/articles/PageFetcher.h"
#include "server/sync/SyncStore.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

// The readable text of the page a clip was saved from: read once through the page fetcher,
// extracted off the serving thread, then kept with the clip until its content changes, when
// its account has room for it (it is served all the same). A lookup that finds every fetch
// slot held waits for one (FetchSlots); a fetch that gives its slot up answers as a page
// without readable text.
class ArticleService : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Found, None, Busy };
    using Done = std::function<void(Outcome, const ArticleText &)>;

    ArticleService(std::shared_ptr<Database> database, const SyncStore &clips, PageFetcher &fetcher,
                   const StorageGuard &storage, FetchSlots::Limits fetchSlots,
                   QObject *parent = nullptr);

    // Calls done once, on this object's thread. The address and the site are the asking
    // peer's, as the per-address limits count them (an IPv6 peer by its /64 and its /48).
    void article(const QString &account, const QString &address, const QString &site,
                 const QString &clipId, Done done);

private:
    struct Lookup
    {
        QString account;
        QString clipId;
        QUrl page;
        Done done;
        std::optional<PageFetcher::Ticket> fetch;
    };

    void admit();
    void start(FetchSlots::Lookup id);
    void fetched(FetchSlots::Lookup id, std::optional<FetchedPage> page);
    void answer(FetchSlots::Lookup id, Outcome outcome);
    void lookAgainLater();
    // What each held slot's fetch has read so far.
    FetchSlots::Received readSoFar() const;

    std::optional<ArticleText> stored(const QString &account, const QString &clipId) const;
    void keep(const QString &account, const QString &clipId, const ArticleText &article);
    void extractAndKeep(const QString &account, const QString &clipId, const FetchedPage &page,
                        Done done);

    std::shared_ptr<Database> m_database;
    const SyncStore &m_clips;
    PageFetcher &m_fetcher;
    const StorageGuard &m_storage;
    FetchSlots m_slots;
    FetchSlots::Lookup m_lastLookup = 0;
    QHash<FetchSlots::Lookup, Lookup> m_lookups;
    bool m_admitting = false;
    QTimer m_lookAgain;
    QThreadPool m_extractors; // destroyed first: waits for running extractions
};

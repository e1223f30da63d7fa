#pragma once

#include "base/Clock.h"
#include "clips/Clip.h"
#include "clips/CopyEvent.h"
#include "store/Database.h"
#include "store/TodaySummary.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

struct Calendar;
struct LibraryFilter;

// The one store of clips, over one serialized connection to the library database.
// Every operation runs synchronously for its caller and fails with DatabaseError; every
// write is one transaction. Operations must not be called from inside each other.
class LibraryStore
{
public:
    struct PurgeResult
    {
        int removed = 0;
        QStringList contentHashes; // of the removed rows, for their picture files
    };

    struct SearchFacets
    {
        QStringList tags;    // most used first
        QStringList sources; // most frequent first
    };

    // imagesDirectory is the library's images folder: only pictures directly inside it are
    // ever uploaded.
    static std::unique_ptr<LibraryStore> openFile(const QString &path,
                                                  const QString &imagesDirectory);
    static std::unique_ptr<LibraryStore> openInMemory(const QString &imagesDirectory);
    // Merges the full-text index when some removal's words are still in it, so that they
    // leave the file with the store.
    ~LibraryStore();
    LibraryStore(const LibraryStore &) = delete;
    LibraryStore &operator=(const LibraryStore &) = delete;

    // Where "now" comes from for edit stamps and date periods; the clock must outlive the
    // store.
    void setClock(const Clock &clock);
    const QString &imagesDirectory() const { return m_imagesDirectory; }
    // The image location of a picture file, as clips hold it. Every writer of a local
    // location uses this form, which is the one the upload list recognises.
    static QString localImageUrl(const QString &filePath);

    // Clip writes and reads.
    Clip ingest(const Clip &clip);
    bool contains(const QString &contentHash);
    std::optional<Clip> clip(const QUuid &id);
    // The clip with its whole text: one that a list carries cut is read again, by its
    // identifier, and is nothing when it was deleted or is gone since, here or by another
    // device. A failed read throws, as any other.
    std::optional<Clip> whole(const Clip &clip);
    QList<Clip> fetch(const LibraryFilter &filter);
    std::unique_ptr<DatabaseObservation>
    observe(const LibraryFilter &filter, QObject *context,
            std::function<void(const QList<Clip> &)> onResult,
            std::function<void(const DatabaseError &)> onError = {});
    std::unique_ptr<DatabaseObservation>
    observe(const QUuid &id, QObject *context,
            std::function<void(const std::optional<Clip> &)> onResult,
            std::function<void(const DatabaseError &)> onError = {});
    // Calls onChange on context's thread now and after every committed burst of writes to
    // the clips, without reading them.
    std::unique_ptr<DatabaseObservation> observeChanges(QObject *context,
                                                        std::function<void()> onChange);
    void update(const QUuid &id, const std::function<void(Clip &)> &mutation);
    void deleteClip(const QUuid &id);
    void saveRich(const RichText &rich, const QUuid &id);
    std::optional<RichText> rich(const QUuid &id);
    void eraseHistory();
    void eraseAll();
    // Removes every secret clip more than its lifetime old.
    PurgeResult purgeExpiredSensitive(const QDateTime &now);
    // The first moment at which purgeExpiredSensitive removes a secret clip; none without
    // secret clips. A secret that cannot be dated counts as expired already.
    std::optional<QDateTime> nextSensitiveExpiry();
    // Whether any row, deleted or not, still has this content hash.
    bool anyClipHasContentHash(const QString &contentHash);
    QList<Clip> imagesAwaitingText(int limit);

    // Sync bookkeeping.
    // The oldest changes to push, leaving out those waiting for room.
    QList<Clip> outbox(int limit, bool includeImages);
    // The changes waiting for room that may leave, by the same rules, oldest first and after
    // the given one.
    QList<Clip> waitingForRoom(int limit, bool includeImages, const std::optional<Clip> &after);
    // When the server last refused a change that still waits for room.
    std::optional<QDateTime> lastRoomRefusal();
    // Every clip that is not secret goes up again, nothing waiting for room.
    void markAllDirty();
    void markSynced(const QList<Clip> &clips, const QDateTime &at);
    // Marked synced, and those the server was still to file stay on this device: "local_only"
    // instead of "pending", so that they no longer count as sorting.
    void markRefused(const QList<Clip> &clips, const QDateTime &at);
    // Refused for want of room, for now: they stay dirty, winning over older copies pulled,
    // wait under the time of the refusal, and no longer count as sorting. A clip changed since
    // its copy was read is left to go as any other change.
    void markWaitingForRoom(const QList<Clip> &clips, const QDateTime &at);
    void applyRemote(const Clip &clip, const QDateTime &serverTime);
    // The same for a page of pulled clips, each at the time now gives as it is applied, in one
    // transaction, so that a page costs one commit and one refresh of every observation. A
    // clip that fails is undone alone: those before it stay applied, and its error is thrown.
    // Gives how many clips here the page deleted.
    int applyRemote(const QList<Clip> &clips, const std::function<QDateTime()> &now);
    QList<Clip> imagesToUpload(int limit);
    void markMediaUploaded(const QUuid &id);
    QList<Clip> imagesToDownload(int limit);
    void setLocalImage(const QUuid &id, const QString &url);
    std::optional<QString> meta(const QString &key);
    void setMeta(const QString &key, const QString &value);

    // The upkeep of the full-text index (IndexUpkeep): the removals whose words its segments
    // still hold, one short step of the merge that drops them, the end of a merge that began
    // with the given removals, and an observation that calls onChange on context's thread now
    // and after every commit that counted removals or ended a merge.
    std::optional<qint64> indexRemovals();
    bool mergeIndexStep(bool first);
    void indexMerged(qint64 removals);
    std::unique_ptr<DatabaseObservation> observeIndexRemovals(QObject *context,
                                                              std::function<void()> onChange);

    // Summaries and export.
    QHash<QString, int> counts();
    SearchFacets searchFacets(int limit);
    TodaySummary today(const QDateTime &now, const Calendar &calendar, int limit);
    QList<Clip> exportable();

private:
    LibraryStore(std::shared_ptr<Database> database, const QString &imagesDirectory);
    static std::unique_ptr<LibraryStore> finishOpening(std::shared_ptr<Database> database,
                                                       const QString &imagesDirectory);

    QDateTime now() const { return m_clock->now(); }
    // The whole merge at once, when some removal's words are still in the index.
    void mergeRemovedWords();
    // After a write that may have deleted image clips: their pictures that no clip that is
    // not deleted names any more leave the images folder.
    void removeReleasedPictures();

    std::shared_ptr<Database> m_db;
    QString m_imagesDirectory;
    const Clock *m_clock;
};

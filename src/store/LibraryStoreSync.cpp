#include "store/ClipTable.h"
#include "store/LibraryStore.h"
#include "store/ReleasedPictures.h"
#include "store/StoreDate.h"

#include <QFileInfo>
#include <QUrl>

namespace {

bool isLocalFile(const std::optional<QString> &location)
{
    return location && location->startsWith(QLatin1String("file:"));
}

// An image whose picture is here but whose text has not been read yet stays home:
// the text may still turn out to be a secret.
const QString pictureAwaitingText = QStringLiteral(
    "(kind = 'image' AND deletedAt IS NULL AND IFNULL(substr(imageURL, 1, 5), '') = 'file:' "
    "AND instr(text, char(10) || char(10)) = 0)");

const QString insertUploadedMedia =
    QStringLiteral("INSERT OR IGNORE INTO uploaded_media (id) VALUES (?)");

bool isMediaReference(const std::optional<QString> &location)
{
    return location && location->startsWith(QLatin1String("media:"));
}

// Runs `update` (a time, then a clip's id and version) for each clip still at the version
// sent: one changed meanwhile keeps its newer state and goes up again.
void updateEachUnchanged(Database &database, const QList<Clip> &clips, const QString &update,
                         const QDateTime &at)
{
    const QString time = StoreDate::toText(at);
    database.write([&](Connection &db) {
        for (const Clip &clip : clips)
            db.execute(update,
                       {time, ClipRecord::idText(clip.id), StoreDate::toText(clip.updatedAt)});
    });
}

// A local location whose file is gone: the picture of a clip deleted here, released with it.
bool namesMissingFile(const std::optional<QString> &location)
{
    return isLocalFile(location) && !QFileInfo::exists(QUrl(*location).toLocalFile());
}

// The image location a pulled clip leaves on the row. A location on another machine's
// disk never replaces ours; a server reference to a picture we hold means it has it, and
// one to a picture whose file is gone has it downloaded again.
std::optional<QString> mergedImageLocation(Connection &db, const ClipRecord &stored,
                                           const Clip &pulled)
{
    if (isLocalFile(pulled.imageURL))
        return stored.clip.imageURL;
    if (!isLocalFile(stored.clip.imageURL) ||
        (pulled.imageURL && !isMediaReference(pulled.imageURL)))
        return pulled.imageURL;
    if (!pulled.imageURL)
        return stored.clip.imageURL;
    if (namesMissingFile(stored.clip.imageURL))
        return pulled.imageURL;
    db.execute(insertUploadedMedia, {ClipRecord::idText(pulled.id)});
    return stored.clip.imageURL;
}

// Gives whether the pulled clip deleted one that was here and not deleted.
bool applyPulled(Connection &db, const Clip &clip, const QDateTime &serverTime)
{
    const std::optional<ClipRecord> stored = ClipTable::find(db, clip.id);
    ClipRecord pulled{clip, false, serverTime};
    if (!stored) {
        if (isLocalFile(clip.imageURL))
            pulled.clip.imageURL.reset();
        ClipTable::insert(db, pulled);
        return false;
    }
    if (stored->dirty && stored->clip.updatedAt > clip.updatedAt)
        return false;
    pulled.clip.imageURL = mergedImageLocation(db, *stored, clip);
    pulled.storedId = stored->storedId;
    ClipTable::writeBack(db, pulled);
    return clip.deletedAt && !stored->clip.deletedAt;
}

// The dirty clips that may leave: never a secret or a file, an image the server has never
// acknowledged only when images may go (the first argument) or once its text asks for
// filing, and no picture whose text is still to be read.
QString leaving()
{
    return QStringLiteral("sensitive IS NULL AND kind <> 'file' "
                          "AND ((kind <> 'image' OR ?) OR aiState = 'pending' OR syncedAt IS NOT "
                          "NULL) AND dirty = 1 AND NOT ") +
           pictureAwaitingText;
}

// Undoes the clip since its savepoint, so that the clips before it are committed. An error
// that already ended the whole transaction left no savepoint: the clip's own error is thrown.
void undoClip(Connection &db, const std::exception_ptr &failure)
{
    try {
        db.execute(QStringLiteral("ROLLBACK TO pulled"));
        db.execute(QStringLiteral("RELEASE pulled"));
    } catch (...) {
        std::rethrow_exception(failure);
    }
}

} // namespace

QString LibraryStore::localImageUrl(const QString &filePath)
{
    return QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
}

QList<Clip> LibraryStore::outbox(int limit, bool includeImages)
{
    return m_db->read([&](Connection &db) {
        return ClipTable::clips(
            db,
            QStringLiteral("SELECT * FROM clip WHERE roomRefusedAt IS NULL AND ") + leaving() +
                QStringLiteral(" ORDER BY updatedAt ASC LIMIT ?"),
            {includeImages, limit});
    });
}

QList<Clip> LibraryStore::waitingForRoom(int limit, bool includeImages,
                                         const std::optional<Clip> &after)
{
    const QString afterUpdate = after ? StoreDate::toText(after->updatedAt) : QString();
    const QString afterId = after ? ClipRecord::idText(after->id) : QString();
    return m_db->read([&](Connection &db) {
        return ClipTable::clips(
            db,
            QStringLiteral("SELECT * FROM clip WHERE roomRefusedAt IS NOT NULL AND ") + leaving() +
                QStringLiteral(" AND (updatedAt, id) > (?, ?) ORDER BY updatedAt ASC, id ASC "
                               "LIMIT ?"),
            {includeImages, afterUpdate, afterId, limit});
    });
}

std::optional<QDateTime> LibraryStore::lastRoomRefusal()
{
    return m_db->read([](Connection &db) -> std::optional<QDateTime> {
        const std::optional<std::optional<QString>> last = db.firstRow(
            QStringLiteral("SELECT MAX(roomRefusedAt) AS last FROM clip "
                           "WHERE roomRefusedAt IS NOT NULL"),
            {}, [](const Row &row) { return row.optionalText(QStringLiteral("last")); });
        if (!last || !*last)
            return std::nullopt;
        return StoreDate::fromText(**last);
    });
}

void LibraryStore::markAllDirty()
{
    m_db->write([](Connection &db) {
        db.execute(QStringLiteral(
            "UPDATE clip SET dirty = 1, roomRefusedAt = NULL WHERE sensitive IS NULL"));
    });
}

void LibraryStore::markSynced(const QList<Clip> &clips, const QDateTime &at)
{
    // A clip that waited for room is the server's to file now.
    updateEachUnchanged(*m_db, clips,
                        QStringLiteral("UPDATE clip SET dirty = 0, syncedAt = ?, aiState = CASE "
                                       "WHEN roomRefusedAt IS NOT NULL AND aiState = 'local_only' "
                                       "THEN 'pending' ELSE aiState END, roomRefusedAt = NULL "
                                       "WHERE id = ? AND updatedAt = ?"),
                        at);
}

void LibraryStore::markRefused(const QList<Clip> &clips, const QDateTime &at)
{
    updateEachUnchanged(*m_db, clips,
                        QStringLiteral("UPDATE clip SET dirty = 0, syncedAt = ?, aiState = CASE "
                                       "aiState WHEN 'pending' THEN 'local_only' ELSE aiState END, "
                                       "roomRefusedAt = NULL WHERE id = ? AND updatedAt = ?"),
                        at);
}

void LibraryStore::markWaitingForRoom(const QList<Clip> &clips, const QDateTime &at)
{
    updateEachUnchanged(*m_db, clips,
                        QStringLiteral("UPDATE clip SET roomRefusedAt = ?, aiState = CASE aiState "
                                       "WHEN 'pending' THEN 'local_only' ELSE aiState END "
                                       "WHERE id = ? AND updatedAt = ? AND dirty = 1"),
                        at);
}

void LibraryStore::applyRemote(const Clip &clip, const QDateTime &serverTime)
{
    m_db->write([&](Connection &db) { applyPulled(db, clip, serverTime); });
    removeReleasedPictures();
}

int LibraryStore::applyRemote(const QList<Clip> &clips, const std::function<QDateTime()> &now)
{
    std::exception_ptr failure;
    int deletions = 0;
    m_db->write([&](Connection &db) {
        for (const Clip &clip : clips) {
            db.execute(QStringLiteral("SAVEPOINT pulled"));
            try {
                deletions += applyPulled(db, clip, now()) ? 1 : 0;
            } catch (...) {
                failure = std::current_exception();
                undoClip(db, failure);
                return;
            }
            db.execute(QStringLiteral("RELEASE pulled"));
        }
    });
    removeReleasedPictures();
    if (failure)
        std::rethrow_exception(failure);
    return deletions;
}

QList<Clip> LibraryStore::imagesToUpload(int limit)
{
    if (m_imagesDirectory.isEmpty())
        return {};
    // Only files directly inside the images folder: the prefix is compared as text, not as a
    // pattern, and a further "/" is refused.
    const QString folder = localImageUrl(m_imagesDirectory) + QLatin1Char('/');
    return m_db->read([&](Connection &db) {
        return ClipTable::clips(
            db,
            QStringLiteral("SELECT * FROM clip WHERE kind = 'image' AND sensitive IS NULL AND "
                           "deletedAt IS NULL\n"
                           "AND substr(imageURL, 1, length(?1)) = ?1 "
                           "AND instr(substr(imageURL, length(?1) + 1), '/') = 0 "
                           "AND syncedAt IS NOT NULL\n"
                           "AND id NOT IN (SELECT id FROM uploaded_media) AND NOT ") +
                pictureAwaitingText + QStringLiteral("\nORDER BY createdAt DESC LIMIT ?2"),
            {folder, limit});
    });
}

void LibraryStore::markMediaUploaded(const QUuid &id)
{
    m_db->write(
        [&id](Connection &db) { db.execute(insertUploadedMedia, {ClipRecord::idText(id)}); });
}

QList<Clip> LibraryStore::imagesToDownload(int limit)
{
    return m_db->read([limit](Connection &db) {
        return ClipTable::clips(
            db,
            QStringLiteral("SELECT * FROM clip WHERE kind = 'image' AND deletedAt IS NULL "
                           "AND imageURL LIKE 'media:%'\nORDER BY createdAt DESC LIMIT ?"),
            {limit});
    });
}

void LibraryStore::setLocalImage(const QUuid &id, const QString &url)
{
    m_db->write([&](Connection &db) {
        db.execute(QStringLiteral("UPDATE clip SET imageURL = ? WHERE id = ?"),
                   {url, ClipRecord::idText(id)});
        db.execute(insertUploadedMedia, {ClipRecord::idText(id)});
        // A picture that arrives for a clip deleted meanwhile is not kept either.
        ReleasedPictures::noteIfDeleted(db, ClipRecord::idText(id), url);
    });
    removeReleasedPictures();
}

std::optional<QString> LibraryStore::meta(const QString &key)
{
    return m_db->read([&key](Connection &db) {
        return db.firstRow(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {key},
                           [](const Row &row) { return row.text(QStringLiteral("value")); });
    });
}

void LibraryStore::setMeta(const QString &key, const QString &value)
{
    m_db->write([&](Connection &db) {
        db.execute(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO "
                                  "UPDATE SET value = excluded.value"),
                   {key, value});
    });
}

/*
 * Wraps a shared Database as the clip library. Opening runs every library migration and then
 * registers ReleasedPictures::watch in a write, before any store exists. Each public method runs
 * one read or write closure over a Connection. Methods that change or remove clips then call
 * removeReleasedPictures, which runs its own later write inside logged. The store keeps a pointer
 * to a clock for its stamps, and the destructor merges the text index's removals at close.
 */
#include "store/LibraryStore.h"

#include "base/Log.h"
#include "store/ClipTable.h"
#include "store/LibraryFile.h"
#include "store/LibraryMigrations.h"
#include "store/ReleasedPictures.h"
#include "store/StoreDate.h"
#include "store/TextIndex.h"

namespace {

// One hour, the lifetime of a secret clip.
constexpr int secretLifetimeSeconds = 3600;

// The table name that observations of clips watch for changes.
const QString clipTable = QStringLiteral("clip");

} // namespace

// m_clock points at the shared system clock until setClock replaces it.
LibraryStore::LibraryStore(std::shared_ptr<Database> database, const QString &imagesDirectory)
    : m_db(std::move(database))
    , m_imagesDirectory(imagesDirectory)
    , m_clock(&SystemClock::shared())
{}

LibraryStore::~LibraryStore()
{
    // Runs inside logged, like the picture removal.
    logged("index merge at close", [this] { mergeRemovedWords(); });
}

std::unique_ptr<LibraryStore> LibraryStore::openFile(const QString &path,
                                                     const QString &imagesDirectory)
{
    return finishOpening(Database::openFile(path, &LibraryFile::configure), imagesDirectory);
}

std::unique_ptr<LibraryStore> LibraryStore::openInMemory(const QString &imagesDirectory)
{
    return finishOpening(Database::openInMemory(), imagesDirectory);
}

// Migrations run before the store is built, so every method meets the latest schema.
std::unique_ptr<LibraryStore> LibraryStore::finishOpening(std::shared_ptr<Database> database,
                                                          const QString &imagesDirectory)
{
    database->migrate(libraryMigrations());
    database->write(&ReleasedPictures::watch);
    return std::unique_ptr<LibraryStore>(new LibraryStore(std::move(database), imagesDirectory));
}

void LibraryStore::setClock(const Clock &clock)
{
    // Only the address is kept, so the clock must outlive the store or be replaced first.
    m_clock = &clock;
}

Clip LibraryStore::ingest(const Clip &clip)
{
    // A copy matches a live clip by content hash; a deleted clip with the same hash does not stop
    // a fresh insert.
    return m_db->write([&clip](Connection &db) {
        const std::optional<ClipRecord> stored = db.firstRow(
            QStringLiteral("SELECT * FROM clip WHERE contentHash = ? AND deletedAt IS NULL"),
            {clip.contentHash}, ClipRecord::fromRow);
        if (!stored) {
            ClipTable::insert(db, ClipRecord{clip, true, std::nullopt});
            return clip;
        }
        // Worked merge: stored createdAt 10:00 with copyCount 3, new copy at 09:00: createdAt
        // stays 10:00, updatedAt becomes 09:00 and copyCount 4.
        ClipRecord merged = *stored;
        merged.clip.createdAt = std::max(stored->clip.createdAt, clip.createdAt);
        merged.clip.updatedAt = clip.createdAt;
        merged.clip.copyCount += 1;
        // The first known source wins, and the new copy's source fills only a gap.
        merged.clip.sourceApp = stored->clip.sourceApp ? stored->clip.sourceApp : clip.sourceApp;
        merged.clip.sourceURL = stored->clip.sourceURL ? stored->clip.sourceURL : clip.sourceURL;
        merged.clip.roomRefusedAt.reset();
        merged.dirty = true;
        ClipTable::writeBack(db, merged);
        return merged.clip;
    });
}

// Counts only live clips; anyClipHasContentHash below also sees deleted rows, which stay as
// tombstones.
bool LibraryStore::contains(const QString &contentHash)
{
    return m_db->read([&contentHash](Connection &db) {
        return db
            .firstRow(
                QStringLiteral("SELECT 1 FROM clip WHERE contentHash = ? AND deletedAt IS NULL"),
                {contentHash}, [](const Row &) { return true; })
            .has_value();
    });
}

bool LibraryStore::anyClipHasContentHash(const QString &contentHash)
{
    return m_db->read([&contentHash](Connection &db) {
        return db
            .firstRow(QStringLiteral("SELECT 1 FROM clip WHERE contentHash = ?"), {contentHash},
                      [](const Row &) { return true; })
            .has_value();
    });
}

std::optional<Clip> LibraryStore::clip(const QUuid &id)
{
    return m_db->read([&id](Connection &db) {
        const std::optional<ClipRecord> record = ClipTable::find(db, id);
        return record ? std::optional(record->clip) : std::nullopt;
    });
}

// An uncut clip is already whole. A cut one is read again, and yields nothing if it is gone or
// deleted since.
std::optional<Clip> LibraryStore::whole(const Clip &clip)
{
    if (!clip.cut)
        return clip;
    std::optional<Clip> stored = this->clip(clip.id);
    if (stored && stored->deletedAt)
        return std::nullopt;
    return stored;
}

std::unique_ptr<DatabaseObservation>
LibraryStore::observe(const QUuid &id, QObject *context,
                      std::function<void(const std::optional<Clip> &)> onResult,
                      std::function<void(const DatabaseError &)> onError)
{
    // Runs again each time the clip table changes, so the observer sees deletion as a clip with
    // deletedAt set.
    std::function<std::optional<Clip>(Connection &)> fetch = [id](Connection &db) {
        const std::optional<ClipRecord> record = ClipTable::find(db, id);
        return record ? std::optional(record->clip) : std::nullopt;
    };
    return m_db->observe({clipTable}, context, std::move(fetch), std::move(onResult),
                         std::move(onError));
}

std::unique_ptr<DatabaseObservation> LibraryStore::observeChanges(QObject *context,
                                                                  std::function<void()> onChange)
{
    return m_db->observeChanges({clipTable}, context, std::move(onChange));
}

void LibraryStore::update(const QUuid &id, const std::function<void(Clip &)> &mutation)
{
    // One stamp, taken outside the write. If no row has the id, nothing is written, but released
    // pictures are still removed.
    const QDateTime stamp = now();
    m_db->write([&](Connection &db) {
        std::optional<ClipRecord> record = ClipTable::find(db, id);
        if (!record)
            return;
        mutation(record->clip);
        record->clip.updatedAt = stamp;
        // A change of its own is asked for afresh: it may fit where the refused one did not,
        // and a deletion always goes.
        record->clip.roomRefusedAt.reset();
        record->dirty = true;
        ClipTable::writeBack(db, *record);
    });
    removeReleasedPictures();
}

void LibraryStore::deleteClip(const QUuid &id)
{
    const QDateTime stamp = now();
    // Deletion is an update, so the row stays as a dirty tombstone, and the forgetting triggers
    // blank its words once deletedAt is set. The two calls to now() may give slightly different
    // deletedAt and updatedAt.
    update(id, [&stamp](Clip &clip) { clip.deletedAt = stamp; });
}

void LibraryStore::saveRich(const RichText &rich, const QUuid &id)
{
    // A missing part is stored as NULL.
    const auto bytes = [](const std::optional<QByteArray> &part) {
        return part ? QVariant(*part) : QVariant();
    };
    m_db->write([&](Connection &db) {
        // A clip deleted since it was stored keeps no words, and takes none: a copy's rich
        // text is saved after the copy, and a deletion may come between.
        db.execute(QStringLiteral("INSERT OR REPLACE INTO clipRich (clipId, rtf, html) "
                                  "SELECT ?1, ?2, ?3 WHERE NOT EXISTS (SELECT 1 FROM clip "
                                  "WHERE id = ?1 AND deletedAt IS NOT NULL)"),
                   {ClipRecord::idText(id), bytes(rich.rtf()), bytes(rich.html())});
    });
}

std::optional<RichText> LibraryStore::rich(const QUuid &id)
{
    return m_db->read([&id](Connection &db) -> std::optional<RichText> {
        const auto part = [](const Row &row, const QString &column) {
            return row.isNull(column) ? std::nullopt : std::optional(row.bytes(column));
        };
        const auto stored =
            db.firstRow(QStringLiteral("SELECT rtf, html FROM clipRich WHERE clipId = ?"),
                        {ClipRecord::idText(id)}, [&part](const Row &row) {
                            return RichText::make(part(row, QStringLiteral("rtf")),
                                                  part(row, QStringLiteral("html")));
                        });
        // No row, or a row RichText::make turns into nothing, both give nullopt.
        return stored ? *stored : std::nullopt;
    });
}

void LibraryStore::eraseHistory()
{
    m_db->write([](Connection &db) {
        // Removes tombstones too, so nothing is left to sync for these rows.
        db.execute(QStringLiteral("DELETE FROM clip"));
        TextIndex::clear(db);
    });
    removeReleasedPictures();
}

void LibraryStore::eraseAll()
{
    m_db->write([](Connection &db) {
        db.execute(QStringLiteral("DELETE FROM clip"));
        TextIndex::clear(db);
        // Unlike eraseHistory, this also clears the meta table.
        db.execute(QStringLiteral("DELETE FROM meta"));
    });
    removeReleasedPictures();
}

void LibraryStore::removeReleasedPictures()
{
    // The write before it stands: a picture left behind goes at the next removal.
    logged("picture removal", [this] {
        // The removal is its own write, after the change has committed.
        m_db->write([this](Connection &db) { ReleasedPictures::remove(db, m_imagesDirectory); });
    });
}

LibraryStore::PurgeResult LibraryStore::purgeExpiredSensitive(const QDateTime &now)
{
    // Worked bound: at 12:00:00 the bound is 11:00:00, and only secrets created strictly before it
    // go.
    const QString bound = StoreDate::toText(now.addSecs(-secretLifetimeSeconds));
    const PurgeResult purged = m_db->write([&bound](Connection &db) {
        const QString expired =
            QStringLiteral(" FROM clip WHERE sensitive IS NOT NULL AND createdAt < ?");
        PurgeResult result;
        // The hashes are read in the same transaction as the delete, so they name exactly the rows
        // removed.
        result.contentHashes =
            db.rows(QStringLiteral("SELECT contentHash") + expired, {bound},
                    [](const Row &row) { return row.text(QStringLiteral("contentHash")); });
        // A hard delete, not a tombstone: the rows leave the table.
        db.execute(QStringLiteral("DELETE") + expired, {bound});
        // The number of rows the delete above removed.
        result.removed = db.changes();
        return result;
    });
    removeReleasedPictures();
    return purged;
}

std::optional<QDateTime> LibraryStore::nextSensitiveExpiry()
{
    const std::optional<QString> oldest = m_db->read([](Connection &db) {
        return db.firstRow(QStringLiteral("SELECT createdAt FROM clip WHERE sensitive IS NOT NULL "
                                          "ORDER BY createdAt LIMIT 1"),
                           {},
                           [](const Row &row) { return row.text(QStringLiteral("createdAt")); });
    });
    if (!oldest)
        return std::nullopt;
    const std::optional<QDateTime> created = StoreDate::fromText(*oldest);
    // An unreadable date gives the epoch, so the purge is due at once.
    if (!created)
        return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    // The purge removes only what is more than the lifetime old, to the millisecond the
    // library keeps.
    return created->addSecs(secretLifetimeSeconds).addMSecs(1);
}

std::optional<qint64> LibraryStore::indexRemovals()
{
    return m_db->read([](Connection &db) { return TextIndex::removals(db); });
}

// first is passed through to TextIndex::mergeStep; the result is whatever it reports.
bool LibraryStore::mergeIndexStep(bool first)
{
    return m_db->write([first](Connection &db) { return TextIndex::mergeStep(db, first); });
}

void LibraryStore::indexMerged(qint64 removals)
{
    m_db->write([removals](Connection &db) { TextIndex::merged(db, removals); });
}

void LibraryStore::mergeRemovedWords()
{
    // One transaction: a commit per step would wait for the disk each time.
    m_db->write([](Connection &db) { TextIndex::mergeRemovals(db); });
}

std::unique_ptr<DatabaseObservation>
LibraryStore::observeIndexRemovals(QObject *context, std::function<void()> onChange)
{
    // Watches the table of counted removals rather than clip.
    return m_db->observeChanges({QStringLiteral("index_removals")}, context, std::move(onChange));
}

QList<Clip> LibraryStore::imagesAwaitingText(int limit)
{
    return m_db->read([limit](Connection &db) {
        // Picks live images whose text holds no blank line, that is no two line feeds in a row,
        // newest first, up to limit.
        return ClipTable::clips(
            db,
            QStringLiteral("SELECT * FROM clip WHERE kind = 'image' AND deletedAt IS NULL "
                           "AND instr(text, char(10) || char(10)) = 0 "
                           "ORDER BY createdAt DESC LIMIT ?"),
            {limit});
    });
}

QList<Clip> LibraryStore::exportable()
{
    return m_db->read([](Connection &db) {
        // Leaves out deleted and secret clips, newest first.
        return ClipTable::clips(db, QStringLiteral("SELECT * FROM clip WHERE deletedAt IS NULL AND "
                                                   "sensitive IS NULL ORDER BY createdAt DESC"));
    });
}

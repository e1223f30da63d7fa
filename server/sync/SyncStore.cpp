/*
 * Stores the clips devices push, expires agent clips and serves pulls of an account's changes in
 * seq order. push cuts the clips into slices and runs each slice through JoinedWrites. In each
 * slice, pushOne compares a clip with its stored row and refuses it when stale or over a bound.
 * Otherwise it updates the row at once or queues a new one in the SliceWrite, and insertNew writes
 * the queued rows in groups and links their pictures. Account room, disk room and change numbers
 * are taken once per slice and counted down inside it.
 */
#include "server/sync/SyncStore.h"

#include "server/sync/AccountSequence.h"
#include "server/sync/ClipAddress.h"
#include "server/sync/ClipRows.h"
#include "server/sync/PictureLink.h"
#include "server/sync/RowGroups.h"
#include "server/sync/SiteRuleStore.h"
#include "server/sync/StoredSize.h"
#include "server/sync/TextSlices.h"

#include <limits>

using ClipRows::listColumn;
using ClipRows::numberColumn;
using ClipRows::textColumn;

namespace {

constexpr qsizetype maxSliceClips = 100;
const QString overQuota = QStringLiteral("over quota");

} // namespace

// What a push is compared with.
struct SyncStore::Stored
{
    qint64 num = 0;
    qint64 updatedAt = 0;
    QString kind;
    QString text;
    std::optional<QString> sourceUrl;
    std::optional<QString> userCollection;
    std::optional<QString> collection;
    std::optional<qint64> deletedAt;
    std::optional<qint64> expiresAt;
    // The row's SQL count by StoredSize, so a push's growth compares two counts made by the same
    // rule.
    qint64 pushedBytes = 0;

    bool sameContent(const PushedClip &clip) const
    {
        // Only kind, text and sourceUrl decide it: a change in any of them sends the clip to be
        // filed again.
        return kind == clip.kind && text == clip.text && sourceUrl == clip.sourceUrl;
    }

    // Deleted by its expiry (expire() dates the deletion at the expiry), not by a user.
    bool expired() const { return deletedAt && deletedAt == expiresAt; }
};

SyncStore::SyncStore(std::shared_ptr<Database> database, ServerClock clock,
                     const StorageGuard &storage, int rowsPerWrite)
    : m_database(std::move(database))
    , m_clock(std::move(clock))
    , m_storage(storage)
    , m_rowsPerWrite(rowsPerWrite)
    , m_writes(m_database)
{}

SyncStore::PushOutcome SyncStore::push(const QString &account,
                                       const QList<ClipJson::Received> &clips)
{
    // A large push is written in slices, each joined to a transaction of its own, so that
    // other accounts' writes go between them instead of waiting for the whole push. The
    // disk's room is read again for each slice, and what the push has written counts
    // against it until then.
    PushOutcome outcome;
    // Starts unbounded so the first slice takes the fresh reading. Each later slice takes the
    // lesser of a fresh reading and what the previous slice left.
    qint64 diskRoom = std::numeric_limits<qint64>::max();
    qsizetype from = 0;
    do {
        // Each clip weighs its text length in UTF-16 units and a refused entry weighs nothing,
        // with at most maxSliceClips clips in a slice.
        const qsizetype to = TextSlices::sliceEnd(
            clips, from, maxSliceClips, [](const ClipJson::Received &received) {
                return received.clip ? received.clip->text.size() : 0;
            });
        // write returns only after the commit, so the next slice starts from this slice's outcome
        // and leftover disk room.
        m_writes.write([&](Connection &db) {
            // A number for each clip, taken or refused as stale; an invalid one leaves a gap.
            SliceWrite slice{to > from ? AccountSequence::take(db, account, to - from) : 0,
                             {},
                             {},
                             m_storage.room(db, account),
                             std::min(diskRoom, m_storage.diskRoom())};
            for (qsizetype index = from; index < to; ++index)
                pushOne(db, account, clips[index], outcome, slice);
            insertNew(db, account, slice);
            // The cursor is the account's current number after each slice, so after the last slice
            // it covers every number this push took.
            outcome.cursor = AccountSequence::current(db, account);
            diskRoom = slice.diskRoom;
        });
        from = to;
    } while (from < clips.size());
    return outcome;
}

void SyncStore::pushOne(Connection &db, const QString &account, const ClipJson::Received &received,
                        PushOutcome &outcome, SliceWrite &slice) const
{
    if (!received.clip) {
        // Rejected with the refusal its parsing produced.
        outcome.rejected.append({received.receivedId, received.refusal});
        return;
    }
    const PushedClip &clip = *received.clip;
    // A clip pushed twice in one slice finds its first copy stored.
    if (slice.ids.contains(clip.id))
        insertNew(db, account, slice);
    const std::optional<Stored> stored =
        db.firstRow(QStringLiteral("SELECT num, updatedAt, kind, text, sourceUrl, userCollection, "
                                   "collection, deletedAt, expiresAt, (%1) AS pushedBytes "
                                   "FROM clip WHERE account = ? AND id = ?")
                        .arg(StoredSize::pushedBytesSql()),
                    {account, clip.id}, [](const Row &row) {
                        return Stored{row.integer("num"),
                                      row.integer("updatedAt"),
                                      row.text("kind"),
                                      row.text("text"),
                                      row.optionalText("sourceUrl"),
                                      row.optionalText("userCollection"),
                                      row.optionalText("collection"),
                                      row.optionalInteger("deletedAt"),
                                      row.optionalInteger("expiresAt"),
                                      row.integer("pushedBytes")};
                    });
    // A Keep made on a device that had not yet pulled the clip's expiry wins over it: the
    // user chose to keep what the expiry would have removed.
    const bool keepsExpired = stored && stored->expired() && clip.kept == true && !clip.deletedAt;
    // Stale only when strictly older. An equal updatedAt is taken, so the same edit pushed again
    // is accepted again.
    if (stored && clip.updatedAt < stored->updatedAt && !keepsExpired) {
        // The refusing device pulls the newer copy again.
        db.execute(QStringLiteral("UPDATE clip SET seq = ? WHERE num = ?"),
                   {slice.nextSeq++, stored->num});
        outcome.rejected.append({received.receivedId, QStringLiteral("stale")});
        return;
    }
    // An update's growth is the change in counted bytes and can be negative. A new clip also adds
    // the row cost: a new clip with 100 counted bytes grows by 356.
    const qint64 growth = stored ? StoredSize::pushedBytes(clip) - stored->pushedBytes
                                 : StoredSize::clipRowBytes + StoredSize::pushedBytes(clip);
    // Growth of zero or less always fits, since both rooms start at 0 or above and only positive
    // growth is subtracted.
    if (growth <= std::min(slice.room, slice.diskRoom)) {
        take(db, account, clip, stored, outcome, slice);
        // Shrinks give no room back within the slice.
        slice.room -= std::max<qint64>(growth, 0);
        slice.diskRoom -= std::max<qint64>(growth, 0);
    } else if (stored && clip.deletedAt) {
        // A deletion always goes; the content that would not fit stays as it was stored.
        deleteOnly(db, clip, *stored, slice);
    } else if (growth > slice.diskRoom) {
        // Named in neither list, the clip stays waiting on the device, which goes on to pull
        // and sends it again at a later pass, once the disk may have room.
        return;
    } else {
        // The device keeps the clip as a refused one; the rest of the push goes on.
        outcome.rejected.append({received.receivedId, overQuota});
        return;
    }
    // The accepted entry echoes the clip's updatedAt as date text, including a deletion taken by
    // deleteOnly.
    outcome.accepted.append({received.receivedId, ClipJson::dateText(clip.updatedAt)});
}

// Writes only the deletion time, updatedAt and a new seq. The stored content and its filing stay
// as they were, and the counted columns do not change.
void SyncStore::deleteOnly(Connection &db, const PushedClip &clip, const Stored &stored,
                           SliceWrite &slice)
{
    db.execute(
        QStringLiteral("UPDATE clip SET updatedAt = ?, deletedAt = ?, seq = ? WHERE num = ?"),
        {clip.updatedAt, *clip.deletedAt, slice.nextSeq++, stored.num});
}

void SyncStore::take(Connection &db, const QString &account, const PushedClip &clip,
                     const std::optional<Stored> &stored, PushOutcome &outcome,
                     SliceWrite &slice) const
{
    // outcome.needsFiling stays true once any clip in the push needed filing.
    const bool refile = !stored || !stored->sameContent(clip);
    outcome.needsFiling = outcome.needsFiling || refile;
    // The rule is taught from the stored row's old collections, before this write replaces them.
    teachRule(db, account, clip, stored);
    const qint64 seq = slice.nextSeq++;
    const QVariant kept = clip.kept ? QVariant(*clip.kept) : QVariant();
    // A kept clip no longer expires.
    const bool keepsForGood = clip.kept == true;
    // Fields follow the column order of both statements below. The last one, expiresAt, is NULL
    // for a kept clip.
    const QVariantList fields{clip.createdAt,
                              clip.updatedAt,
                              numberColumn(clip.deletedAt),
                              clip.kind,
                              clip.text,
                              clip.contentHash,
                              textColumn(clip.sourceApp),
                              textColumn(clip.sourceUrl),
                              clip.pinned,
                              clip.copyCount,
                              kept,
                              numberColumn(clip.readAt),
                              textColumn(clip.note),
                              listColumn(clip.userTags),
                              textColumn(clip.userCollection),
                              textColumn(clip.origin),
                              textColumn(clip.agentClient),
                              keepsForGood ? QVariant() : numberColumn(clip.expiresAt)};
    if (!stored) {
        // seq, account and id follow the fields, matching the tail of insertNew's placeholders.
        // The row is written later, in a group.
        slice.rows.append(fields + QVariantList{seq, account, clip.id});
        slice.ids.append(clip.id);
        return;
    }
    // On update, origin and agentClient keep their stored values through COALESCE when absent, and
    // so does expiresAt. keepsForGood clears expiresAt instead. A refile adds one to filingRound
    // and sets aiState back to pending.
    db.execute(QStringLiteral("UPDATE clip SET createdAt = ?, updatedAt = ?, deletedAt = ?, "
                              "kind = ?, text = ?, contentHash = ?, sourceApp = ?, "
                              "sourceUrl = ?, pinned = ?, copyCount = ?, kept = ?, readAt = ?, "
                              "note = ?, userTags = ?, userCollection = ?, "
                              "origin = COALESCE(?, origin), "
                              "agentClient = COALESCE(?, agentClient), "
                              "expiresAt = CASE WHEN ? THEN NULL ELSE COALESCE(?, expiresAt) "
                              "END, seq = ?, filingRound = filingRound + ?, aiState = CASE WHEN ? "
                              "THEN 'pending' ELSE aiState END WHERE num = ?"),
               fields.mid(0, fields.size() - 1) + QVariantList{keepsForGood, fields.last(), seq,
                                                               refile ? 1 : 0, refile,
                                                               stored->num});
    // Handles the article and picture for an updated clip, as insertNew does for new ones.
    settle(db, account, clip.id, refile);
}

void SyncStore::insertNew(Connection &db, const QString &account, SliceWrite &slice)
{
    // Each group row has a placeholder for every field and for seq, then the literals 1 and
    // 'pending' for filingRound and aiState, then account and id.
    RowGroups::execute(
        db, slice.rows,
        QStringLiteral(
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 'pending', ?, ?)"),
        [](const QString &values) {
            return QStringLiteral("INSERT INTO clip (createdAt, updatedAt, deletedAt, kind, text, "
                                  "contentHash, sourceApp, sourceUrl, pinned, copyCount, kept, "
                                  "readAt, note, userTags, userCollection, origin, agentClient, "
                                  "expiresAt, seq, filingRound, aiState, account, id) VALUES ") +
                   values;
        });
    // Pictures are linked only once the rows exist. Every new clip counts as refiled, so any
    // article under its id is deleted.
    for (const QString &id : std::as_const(slice.ids))
        settle(db, account, id, true);
    // Clearing lets pushOne flush early for a repeated id, and lets the final call write only what
    // is left.
    slice.rows.clear();
    slice.ids.clear();
}

void SyncStore::settle(Connection &db, const QString &account, const QString &id, bool refile)
{
    if (refile) {
        // An article read from the old page no longer belongs to the clip.
        db.execute(QStringLiteral("DELETE FROM article WHERE account = ? AND id = ?"),
                   {account, id});
    }
    // Runs on every write, so a clip that arrives after its picture picks up the picture's
    // location.
    PictureLink::apply(db, account, id);
}

void SyncStore::teachRule(Connection &db, const QString &account, const PushedClip &clip,
                          const std::optional<Stored> &stored) const
{
    // Only a live clip with a user collection teaches a rule.
    if (!clip.userCollection || clip.deletedAt)
        return;
    // A new clip teaches, and so does one whose user collection differs from both the stored user
    // collection and the filer's collection. Confirming the filer's choice therefore teaches
    // nothing.
    const bool moved = !stored || (stored->userCollection != clip.userCollection &&
                                   stored->collection != clip.userCollection);
    const std::optional<QString> site = ClipAddress::siteOf(clip);
    if (moved && site)
        SiteRuleStore::teach(db, account,
                             {*site, *clip.userCollection, m_clock().toMSecsSinceEpoch()},
                             m_storage.limits().maxSiteRules);
}

namespace {

// Agent clips that are not kept, not deleted and due to expire; the check in expire and
// expireSlice share this text.
const QString expiredClips =
    QStringLiteral("FROM clip WHERE account = ? AND origin = 'agent' AND IFNULL(kept, 0) = 0 "
                   "AND deletedAt IS NULL AND expiresAt <= ?");

} // namespace

bool SyncStore::expire(const QString &account)
{
    const qint64 now = m_clock().toMSecsSinceEpoch();
    // Most pulls find nothing, and leave the writer alone.
    const bool any = m_database->read([&](Connection &db) {
        return db
            .firstRow(QStringLiteral("SELECT 1 ") + expiredClips, {account, now},
                      [](const Row &) { return true; })
            .has_value();
    });
    if (!any)
        return false;
    // Each slice is a transaction of its own, and the loop ends when a slice finds no rows.
    for (bool more = true; more;)
        m_writes.write([&](Connection &db) { more = expireSlice(db, account, now); });
    return true;
}

bool SyncStore::expireSlice(Connection &db, const QString &account, qint64 now) const
{
    // An expiry leaves the indexed text as it was: only the count of rows bounds a slice.
    const QList<qint64> nums = WriteSlices::next(db,
                                                 QStringLiteral("SELECT num, 0 AS units ") +
                                                     expiredClips + " ORDER BY expiresAt LIMIT ?",
                                                 {account, now, m_rowsPerWrite}, m_rowsPerWrite);
    if (nums.isEmpty())
        return false;
    // seq is the first number taken plus each entry's json_each key, in expiresAt order. deletedAt
    // takes the expiry, which is how Stored::expired recognises these rows.
    db.execute(QStringLiteral("UPDATE clip SET deletedAt = expiresAt, updatedAt = ?, "
                              "seq = ? + slice.key FROM json_each(?) AS slice "
                              "WHERE clip.num = slice.value"),
               {now, AccountSequence::take(db, account, nums.size()), WriteSlices::json(nums)});
    return true;
}

SyncStore::PageEnd SyncStore::pull(const QString &account, qint64 since, int pageSize,
                                   const std::function<bool(const ServerClip &)> &take) const
{
    // Asks for one row beyond the page, so that the extra row shows that more remain.
    return m_database->read([&](Connection &db) {
        PageEnd end{since, false};
        int taken = 0;
        // Rows after the end are stepped over without being read; their texts stay on disk.
        db.forEachRow(QStringLiteral("SELECT %1 FROM clip WHERE account = ? AND seq > ? "
                                     "ORDER BY seq LIMIT ?")
                          .arg(QLatin1String(ClipRows::columns)),
                      {account, since, pageSize + 1}, [&](const Row &row) {
                          if (end.more)
                              return;
                          if (taken == pageSize) {
                              end.more = true;
                              return;
                          }
                          const ServerClip clip = ClipRows::clipOf(row);
                          // A clip that take refuses ends the page without moving the cursor, so
                          // the next pull starts with it again.
                          end.more = !take(clip);
                          if (!end.more) {
                              // cursor ends at the last taken clip's seq, or stays at since when
                              // none were taken.
                              end.cursor = clip.seq;
                              ++taken;
                          }
                      });
        return end;
    });
}

std::optional<ServerClip> SyncStore::clip(const QString &account, const QString &id) const
{
    return m_database->read([&](Connection &db) {
        return db.firstRow(QStringLiteral("SELECT %1 FROM clip WHERE account = ? AND id = ?")
                               .arg(QLatin1String(ClipRows::columns)),
                           {account, id}, ClipRows::clipOf);
    });
}

// Runs in the caller's transaction. Only an existing clip takes a new number, so a missing id
// changes nothing and returns false.
bool SyncStore::markForFiling(Connection &db, const QString &account, const QString &id)
{
    const bool exists =
        db.firstRow(QStringLiteral("SELECT 1 FROM clip WHERE account = ? AND id = ?"),
                    {account, id}, [](const Row &) { return true; })
            .has_value();
    if (exists) {
        db.execute(QStringLiteral("UPDATE clip SET aiState = 'pending', filingRound = "
                                  "filingRound + 1, seq = ? WHERE account = ? AND id = ?"),
                   {AccountSequence::next(db, account), account, id});
    }
    return exists;
}

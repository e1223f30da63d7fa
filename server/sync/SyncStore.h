#pragma once

#include "server/core/ServerClock.h"
#include "server/sync/ClipJson.h"
#include "server/sync/JoinedWrites.h"
#include "server/sync/StorageGuard.h"
#include "server/sync/WriteSlices.h"
#include "store/Database.h"

#include <functional>
#include <memory>

// Every account's clips. A push takes or refuses each clip on its own, last writer by
// update time winning, and a new or growing clip only while its account and the disk have
// room (a deletion always goes, without the new content that would not fit); every change
// takes the account's next change number, and a pull pages through the changes after a
// cursor.
class SyncStore
{
public:
    struct Ack
    {
        QString id;
        QString updatedAt;
    };

    struct Refusal
    {
        QString id;
        QString reason;
    };

    struct PushOutcome
    {
        qint64 cursor = 0;
        QList<Ack> accepted;
        QList<Refusal> rejected;
        bool needsFiling = false;
    };

    // Where a pull page ended: the cursor after its last clip, and whether more follow.
    struct PageEnd
    {
        qint64 cursor = 0;
        bool more = false;
    };

    // Expiry changes at most rowsPerWrite clips a write.
    SyncStore(std::shared_ptr<Database> database, ServerClock clock, const StorageGuard &storage,
              int rowsPerWrite = WriteSlices::rows);

    // A clip that would add to what the account stores while the disk has no room above its
    // reserve is named in neither list: nothing of it is written.
    PushOutcome push(const QString &account, const QList<ClipJson::Received> &clips);
    // Deletes the account's agent clips that nobody kept and whose expiry has passed, each a
    // change like any other; the deletion is dated at the expiry. True when there were any.
    // A slice at a time, each a write of its own.
    bool expire(const QString &account);
    // Hands the clips changed after the cursor to `take` in change order, at most pageSize
    // of them, until it declines one.
    PageEnd pull(const QString &account, qint64 since, int pageSize,
                 const std::function<bool(const ServerClip &)> &take) const;
    std::optional<ServerClip> clip(const QString &account, const QString &id) const;

    // Sends a clip back to the filer under a new change number. False when there is none.
    static bool markForFiling(Connection &db, const QString &account, const QString &id);

private:
    struct Stored;
    // What a slice's clips share while it is written: the block of change numbers they take
    // theirs from, and the new clips waiting to be inserted together.
    struct SliceWrite
    {
        qint64 nextSeq = 0;
        QList<QVariantList> rows;
        QStringList ids;
        // The bytes the account may still grow by, and the growth the disk may still take.
        qint64 room = 0;
        qint64 diskRoom = 0;
    };

    void pushOne(Connection &db, const QString &account, const ClipJson::Received &received,
                 PushOutcome &outcome, SliceWrite &slice) const;
    void take(Connection &db, const QString &account, const PushedClip &clip,
              const std::optional<Stored> &stored, PushOutcome &outcome, SliceWrite &slice) const;
    static void insertNew(Connection &db, const QString &account, SliceWrite &slice);
    static void deleteOnly(Connection &db, const PushedClip &clip, const Stored &stored,
                           SliceWrite &slice);
    // What follows a clip's write: its old article goes when its content changed, and a
    // picture already uploaded for it is linked.
    static void settle(Connection &db, const QString &account, const QString &id, bool refile);
    // Expires the next slice; false when none was left.
    bool expireSlice(Connection &db, const QString &account, qint64 now) const;
    void teachRule(Connection &db, const QString &account, const PushedClip &clip,
                   const std::optional<Stored> &stored) const;

    std::shared_ptr<Database> m_database;
    ServerClock m_clock;
    const StorageGuard &m_storage;
    int m_rowsPerWrite;
    JoinedWrites m_writes;
};

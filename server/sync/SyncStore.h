#pragma once

#include "server/core/ServerClock.h"
#include "server/sync/ClipJson.h"
#include "server/sync/JoinedWrites.h"
#include "server/sync/StorageGuard.h"
#include "store/Database.h"

#include <functional>
#include <memory>

// Every account's clips. A push takes or refuses each clip on its own, last writer by
// update time winning, and a new or growing clip only while its account has room (a
// deletion always goes, without the new content that would not fit); every change takes
// the account's next change number, and a pull pages through the changes after a cursor.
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

    SyncStore(std::shared_ptr<Database> database, ServerClock clock, const StorageGuard &storage);

    // Nothing, and nothing written, when the disk is under its reserve and a clip of the push
    // would add to what the account stores.
    std::optional<PushOutcome> push(const QString &account, const QList<ClipJson::Received> &clips);
    // Deletes the account's agent clips that nobody kept and whose expiry has passed, each a
    // change like any other; the deletion is dated at the expiry. True when there were any.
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
        // The bytes the account may still grow by.
        qint64 room = 0;
    };

    // Whether a clip of the push would add to what the account stores.
    bool grows(const QString &account, const QList<ClipJson::Received> &clips) const;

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
    void teachRule(Connection &db, const QString &account, const PushedClip &clip,
                   const std::optional<Stored> &stored) const;

    std::shared_ptr<Database> m_database;
    ServerClock m_clock;
    const StorageGuard &m_storage;
    JoinedWrites m_writes;
};

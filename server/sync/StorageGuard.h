#pragma once

#include "server/core/ServerClock.h"
#include "store/Database.h"

#include <QHostAddress>
#include <QString>

#include <functional>
#include <optional>

// What may still be stored. Each account has a bound on the bytes it stores (clips,
// pictures, articles, diagnostics, install requests, rules), read from the counter the
// database's triggers keep, never by adding its rows up; the accounts one neighbourhood (an
// address, an IPv6 /64) made share a bound while they are in their first day, since accounts
// are free. Only growth is bounded: what deletes, keeps or shrinks always goes.
//
// Below them, a reserve of free space on the data folder's file system holds what the writes
// that always go need. New data is judged against it by what it adds, as it is written: it
// is taken while the free space left after it stays at or above the reserve. What is set
// aside for peers on disk (bodies arriving, answers not yet taken) may use the reserve but
// for the log's part and a last part (lastKeptBytes), of which answers may use half, so
// that deletions and reads go on under it.
class StorageGuard
{
public:
    struct Limits
    {
        qint64 accountBytes = qint64(2) * 1024 * 1024 * 1024;
        qint64 firstDayBytes = qint64(4) * 1024 * 1024 * 1024;
        // Kept beyond what the write-ahead log may still take; absent: a share of the file
        // system (shareOf); 0: no reserve, the disk is never asked.
        std::optional<qint64> diskReserveBytes;
        int maxInstallRequests = 100;
        int maxSiteRules = 1000;
    };

    // The data folder's file system as last read.
    struct DiskReading
    {
        // What the server may still write.
        qint64 freeBytes = 0;
        qint64 sizeBytes = 0;
        // What the write-ahead log may still take of it: its growth up to the size at which
        // its writer starts it over, and what copying back what it holds adds to the
        // database's file.
        qint64 logBytes = 0;
    };
    // Reads the file system now; nothing when it cannot be asked.
    using DiskReader = std::function<std::optional<DiskReading>()>;

    enum class Verdict { Fits, OverQuota, UnderReserve };

    StorageGuard(Limits limits, DiskReader disk, ServerClock clock);

    const Limits &limits() const { return m_limits; }

    // The bytes the account may still grow by; 0 when it stands at or over a bound.
    qint64 room(Connection &db, const QString &account) const;
    // The growth, as the accounts' bounds count it, that the disk may take now above its
    // reserve. Unbounded without a reserve or when the disk cannot be asked.
    qint64 diskRoom() const;
    // Whether the account may grow by `growth` bytes now.
    Verdict admit(Connection &db, const QString &account, qint64 growth) const;
    // What is set aside for peers on disk: a body arriving, an answer not yet taken. Answers
    // may take room that bodies may not, so that reads go on while bodies hold all they may.
    enum class Spooled { Body, Answer };
    // Whether bytes set aside for peers on disk may take this many bytes more now.
    bool spoolHasRoomFor(Spooled spooled, qint64 bytes) const;
    // The free space, the size and the reserve, for the log.
    QString diskSummary() const;

    // Adds bytes kept outside the database (diagnostics) to the account's count.
    static void charge(Connection &db, const QString &account, qint64 bytes);
    // Before a merged account goes: what is left of it is removed, and the count of what it
    // kept outside the database goes to the account it merged into.
    static void carryOver(Connection &db, const QString &from, const QString &to);

    // The neighbourhood an account made from this peer belongs to.
    static QString neighbourhoodOf(const QHostAddress &peer);
    // The default reserve beyond the log's part: a sixteenth of the file system, at most
    // 1 GiB.
    static qint64 shareOf(qint64 fileSystemBytes);
    // The reserve's last part beyond the log's, which bodies set aside never take and answers
    // only half of: room for what the writes that always go add to the database.
    static constexpr qint64 lastKeptBytes = 32 * 1024 * 1024;
    // What a growth of this count takes of the disk once written: the database's pages are
    // never full, and its text index takes about what the count gives it.
    static qint64 diskBytesFor(qint64 growth) { return growth * diskPart / growthPart; }
    // Reads the folder's file system, the database's log file and what its checkpointer
    // says copying the log back still adds to the database's file.
    static DiskReader dataDisk(QString folder, QString logFile,
                               std::function<qint64()> copyBackGrowth);

private:
    static constexpr qint64 diskPart = 3;
    static constexpr qint64 growthPart = 2;

    // What is kept beyond the log's part; the reserve, both parts; and the free space that
    // bytes set aside for peers leave.
    qint64 keptOf(const DiskReading &disk) const;
    qint64 reserveOf(const DiskReading &disk) const;
    qint64 spoolFloorOf(const DiskReading &disk, Spooled spooled) const;
    std::optional<DiskReading> readDisk() const;

    Limits m_limits;
    DiskReader m_disk;
    ServerClock m_clock;
};

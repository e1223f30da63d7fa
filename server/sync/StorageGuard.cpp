/*
 * Decides whether an account may grow, judging the disk first and the account's bounds second.
 * Disk limits come from a reading taken fresh on each call through the injected reader. Account
 * limits come from the account row's storedBytes and, in the account's first day, from its
 * neighbourhood's network_usage sums. The reserve is the log's part plus a kept part, and the
 * spool floors are smaller shares of that same kept part.
 */
#include "server/sync/StorageGuard.h"

#include "server/core/PeerNetwork.h"
#include "server/core/ServerSchema.h"

#include <QFile>
#include <QFileInfo>

#include <limits>
#include <sys/statvfs.h>

namespace {

constexpr qint64 hourMs = 60 * 60 * 1000;
constexpr qint64 dayMs = 24 * hourMs;
constexpr qint64 mib = 1024 * 1024;
constexpr qint64 mostShare = 1024 * mib;
constexpr qint64 unbounded = std::numeric_limits<qint64>::max();

// The account row's fields that room needs. Without a network, only the account's own bound
// applies.
struct Holder
{
    qint64 storedBytes = 0;
    std::optional<QString> network;
    qint64 createdAt = 0;
};

} // namespace

StorageGuard::StorageGuard(Limits limits, DiskReader disk, ServerClock clock)
    : m_limits(limits)
    , m_disk(std::move(disk))
    , m_clock(std::move(clock))
{}

std::optional<StorageGuard::DiskReading> StorageGuard::readDisk() const
{
    // A configured reserve of 0 means the disk is never read, and every caller then treats it as
    // having room.
    if (m_limits.diskReserveBytes == 0)
        return std::nullopt;
    return m_disk();
}

qint64 StorageGuard::keptOf(const DiskReading &disk) const
{
    // An unset reserve falls back to shareOf the file system's size; a set one is used as it is.
    return m_limits.diskReserveBytes.value_or(shareOf(disk.sizeBytes));
}

qint64 StorageGuard::reserveOf(const DiskReading &disk) const
{
    return disk.logBytes + keptOf(disk);
}

qint64 StorageGuard::spoolFloorOf(const DiskReading &disk, Spooled spooled) const
{
    // On a 100 GiB disk the default kept part is 1 GiB, and half of it is 512 MiB, so last is 32
    // MiB. A body's floor is then the log's part plus 32 MiB, and an answer's is the log's part
    // plus 16 MiB.
    const qint64 last = std::min(keptOf(disk) / 2, lastKeptBytes);
    return disk.logBytes + (spooled == Spooled::Body ? last : last / 2);
}

qint64 StorageGuard::diskRoom() const
{
    // A file system that cannot be asked is taken to have room: the writes then fail or not
    // on their own, as they would without a reserve.
    const std::optional<DiskReading> disk = readDisk();
    if (!disk)
        return unbounded;
    // The most growth whose disk bytes stay within what lies above the reserve.
    const qint64 above = std::max<qint64>(disk->freeBytes - reserveOf(*disk), 0);
    // Free space above the reserve is scaled by 2/3, since a byte of counted growth takes about
    // 1.5 on disk. 300 MiB above the reserve allows 200 MiB of growth.
    return above * growthPart / diskPart;
}

bool StorageGuard::spoolHasRoomFor(Spooled spooled, qint64 bytes) const
{
    const std::optional<DiskReading> disk = readDisk();
    // The check passes when the disk cannot be read. Otherwise the free space left after these
    // bytes must stay at or above the floor.
    return !disk || disk->freeBytes - bytes >= spoolFloorOf(*disk, spooled);
}

QString StorageGuard::diskSummary() const
{
    if (m_limits.diskReserveBytes == 0)
        return QStringLiteral("no reserve of free space is kept on the data folder's disk");
    const std::optional<DiskReading> disk = readDisk();
    if (!disk)
        return QStringLiteral("the data folder's file system cannot be asked for its free "
                              "space: no reserve is kept");
    return QStringLiteral("%1 MiB free of %2 MiB on the data folder's file system; new data is "
                          "kept while %3 MiB stay free (%4 MiB for the write-ahead log and %5 "
                          "MiB), bodies set aside on disk while %6 MiB do, answers while %7 MiB "
                          "do")
        .arg(disk->freeBytes / mib)
        .arg(disk->sizeBytes / mib)
        .arg(reserveOf(*disk) / mib)
        .arg(disk->logBytes / mib)
        .arg(keptOf(*disk) / mib)
        .arg(spoolFloorOf(*disk, Spooled::Body) / mib)
        .arg(spoolFloorOf(*disk, Spooled::Answer) / mib);
}

qint64 StorageGuard::shareOf(qint64 fileSystemBytes)
{
    // A 64 GiB file system gives 4 GiB by sixteenths, which is capped at 1 GiB. An 8 GiB one gives
    // 512 MiB.
    return std::min(fileSystemBytes / 16, mostShare);
}

StorageGuard::DiskReader StorageGuard::dataDisk(QString folder, QString logFile,
                                                std::function<qint64()> copyBackGrowth)
{
    return [folder = QFile::encodeName(folder), logFile = std::move(logFile),
            copyBackGrowth = std::move(copyBackGrowth)]() -> std::optional<DiskReading> {
        struct statvfs disk = {};
        if (::statvfs(folder.constData(), &disk) != 0)
            return std::nullopt;
        // The log's part is what the log may still grow before its checkpoint size, never below
        // zero, plus what copying it back adds. Free space counts the blocks available to
        // unprivileged writers.
        const qint64 logGrowth =
            std::max<qint64>(ServerSchema::logBytesAtCheckpoint - QFileInfo(logFile).size(), 0);
        return DiskReading{qint64(disk.f_bavail) * qint64(disk.f_frsize),
                           qint64(disk.f_blocks) * qint64(disk.f_frsize),
                           logGrowth + copyBackGrowth()};
    };
}

qint64 StorageGuard::room(Connection &db, const QString &account) const
{
    const std::optional<Holder> holder =
        db.firstRow(QStringLiteral("SELECT storedBytes, network, createdAt FROM account "
                                   "WHERE id = ?"),
                    {account}, [](const Row &row) {
                        return Holder{row.integer("storedBytes"), row.optionalText("network"),
                                      row.integer("createdAt")};
                    });
    if (!holder)
        return 0;
    qint64 room = m_limits.accountBytes - holder->storedBytes;
    const qint64 now = m_clock().toMSecsSinceEpoch();
    // The shared bound applies only to an account with a network that was created less than a day
    // ago. Usage is summed over the hourly rows from one day back on, and room is the lesser of
    // the two bounds.
    if (holder->network && holder->createdAt > now - dayMs) {
        const qint64 neighbours = *db.firstRow(
            QStringLiteral("SELECT IFNULL(SUM(storedBytes), 0) AS bytes FROM network_usage "
                           "WHERE network = ? AND hour >= ?"),
            {*holder->network, (now - dayMs) / hourMs},
            [](const Row &row) { return row.integer("bytes"); });
        room = std::min(room, m_limits.firstDayBytes - neighbours);
    }
    return std::max<qint64>(room, 0);
}

StorageGuard::Verdict StorageGuard::admit(Connection &db, const QString &account,
                                          qint64 growth) const
{
    // Deletions and shrinks pass without reading the disk or the account.
    if (growth <= 0)
        return Verdict::Fits;
    // The disk is judged first, so a full disk reports UnderReserve even for an account that is
    // also over its quota.
    if (growth > diskRoom())
        return Verdict::UnderReserve;
    return growth <= room(db, account) ? Verdict::Fits : Verdict::OverQuota;
}

void StorageGuard::charge(Connection &db, const QString &account, qint64 bytes)
{
    db.execute(QStringLiteral("UPDATE account SET storedBytes = storedBytes + ? WHERE id = ?"),
               {bytes, account});
}

void StorageGuard::carryOver(Connection &db, const QString &from, const QString &to)
{
    // The rows are deleted first, and the triggers lower the account's storedBytes as they go.
    // What remains is then only the count of bytes kept outside the database, which moves to the
    // target and is set to zero.
    for (const char *table : {"clip", "picture", "article", "site_rule", "install_request"})
        db.execute(QStringLiteral("DELETE FROM %1 WHERE account = ?").arg(QLatin1String(table)),
                   {from});
    db.execute(QStringLiteral("UPDATE account SET storedBytes = storedBytes + (SELECT storedBytes "
                              "FROM account WHERE id = ?) WHERE id = ?"),
               {from, to});
    db.execute(QStringLiteral("UPDATE account SET storedBytes = 0 WHERE id = ?"), {from});
}

QString StorageGuard::neighbourhoodOf(const QHostAddress &peer)
{
    return PeerNetwork::of(peer).toString();
}

#include "server/sync/StorageGuard.h"

#include "server/core/PeerNetwork.h"

#include <QFile>

#include <sys/statvfs.h>

namespace {

constexpr qint64 hourMs = 60 * 60 * 1000;
constexpr qint64 dayMs = 24 * hourMs;

struct Holder
{
    qint64 storedBytes = 0;
    std::optional<QString> network;
    qint64 createdAt = 0;
};

} // namespace

StorageGuard::StorageGuard(Limits limits, QString dataFolder, ServerClock clock)
    : m_limits(limits)
    , m_dataFolder(std::move(dataFolder))
    , m_clock(std::move(clock))
{}

bool StorageGuard::underReserve() const
{
    struct statvfs disk = {};
    // A file system that cannot be asked is taken to have room: the writes then fail or not
    // on their own, as they would without a reserve.
    if (::statvfs(QFile::encodeName(m_dataFolder).constData(), &disk) != 0)
        return false;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize) < m_limits.diskReserveBytes;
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
    if (growth <= 0)
        return Verdict::Fits;
    if (underReserve())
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

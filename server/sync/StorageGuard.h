#pragma once

#include "server/core/ServerClock.h"
#include "store/Database.h"

#include <QHostAddress>
#include <QString>

// What may still be stored. Each account has a bound on the bytes it stores (clips,
// pictures, articles, diagnostics, install requests, rules), read from the counter the
// database's triggers keep, never by adding its rows up; the accounts one neighbourhood (an
// address, an IPv6 /64) made share a bound while they are in their first day, since accounts
// are free. Only growth is bounded: what deletes, keeps or shrinks always goes. Below them,
// a reserve of free space on the data folder's file system holds what writes that always go
// need (the write-ahead log's growth up to its checkpoint, bodies spooled to disk): under it
// no new data is taken at all.
class StorageGuard
{
public:
    struct Limits
    {
        qint64 accountBytes = qint64(2) * 1024 * 1024 * 1024;
        qint64 firstDayBytes = qint64(4) * 1024 * 1024 * 1024;
        qint64 diskReserveBytes = qint64(1) * 1024 * 1024 * 1024;
        int maxInstallRequests = 100;
        int maxSiteRules = 1000;
    };

    enum class Verdict { Fits, OverQuota, UnderReserve };

    StorageGuard(Limits limits, QString dataFolder, ServerClock clock);

    const Limits &limits() const { return m_limits; }

    // Whether the data folder's file system has less free space than the reserve.
    bool underReserve() const;
    // The bytes the account may still grow by; 0 when it stands at or over a bound.
    qint64 room(Connection &db, const QString &account) const;
    // Whether the account may grow by `growth` bytes now.
    Verdict admit(Connection &db, const QString &account, qint64 growth) const;

    // Adds bytes kept outside the database (diagnostics) to the account's count.
    static void charge(Connection &db, const QString &account, qint64 bytes);
    // Before a merged account goes: what is left of it is removed, and the count of what it
    // kept outside the database goes to the account it merged into.
    static void carryOver(Connection &db, const QString &from, const QString &to);

    // The neighbourhood an account made from this peer belongs to.
    static QString neighbourhoodOf(const QHostAddress &peer);

private:
    Limits m_limits;
    QString m_dataFolder;
    ServerClock m_clock;
};

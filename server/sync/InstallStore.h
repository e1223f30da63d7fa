#pragma once

#include "server/core/ServerClock.h"
#include "server/sync/StorageGuard.h"
#include "store/Database.h"

#include <memory>

struct PendingInstall
{
    QString id;
    QString owner;
    QString repo;
    qint64 createdAt = 0;
};

// Requests, made on the user's phone, to install a skills repository on their computer.
// A request stays pending until it is resolved, done or dismissed; an account holds a bounded
// number of them, so that its list stays small.
class InstallStore
{
public:
    struct Made
    {
        StorageGuard::Verdict verdict = StorageGuard::Verdict::Fits;
        bool tooMany = false;
        PendingInstall install; // when it fits
    };

    InstallStore(std::shared_ptr<Database> database, ServerClock clock,
                 const StorageGuard &storage);

    Made request(const QString &account, const QString &owner, const QString &repo);
    QList<PendingInstall> pending(const QString &account) const;
    // True when the account had the request.
    bool resolve(const QString &account, const QString &id);

private:
    std::shared_ptr<Database> m_database;
    ServerClock m_clock;
    const StorageGuard &m_storage;
};

#include "server/sync/InstallStore.h"

#include "base/SecureRandom.h"

InstallStore::InstallStore(std::shared_ptr<Database> database, ServerClock clock)
    : m_database(std::move(database))
    , m_clock(std::move(clock))
{}

PendingInstall InstallStore::request(const QString &account, const QString &owner,
                                     const QString &repo)
{
    const PendingInstall install{SecureRandom::uuid().toString(QUuid::WithoutBraces).toLower(),
                                 owner, repo, m_clock().toMSecsSinceEpoch()};
    m_database->write([&](Connection &db) {
        db.execute(QStringLiteral("INSERT INTO install_request (id, account, owner, repo, "
                                  "createdAt) VALUES (?, ?, ?, ?, ?)"),
                   {install.id, account, owner, repo, install.createdAt});
    });
    return install;
}

QList<PendingInstall> InstallStore::pending(const QString &account) const
{
    return m_database->read([&](Connection &db) {
        return db.rows(QStringLiteral("SELECT id, owner, repo, createdAt FROM install_request "
                                      "WHERE account = ? ORDER BY createdAt, id"),
                       {account}, [](const Row &row) {
                           return PendingInstall{row.text("id"), row.text("owner"),
                                                 row.text("repo"), row.integer("createdAt")};
                       });
    });
}

bool InstallStore::resolve(const QString &account, const QString &id)
{
    return m_database->write([&](Connection &db) {
        db.execute(QStringLiteral("DELETE FROM install_request WHERE account = ? AND id = ?"),
                   {account, id});
        return db.changes() > 0;
    });
}

/*
 * Keeps an account's pending install requests in the install_request table. request checks the
 * pending count against the limit and then storage admission, inside one write, and inserts a row
 * only when both pass. pending lists requests oldest first, and resolve deletes one.
 */
#include "server/sync/InstallStore.h"

#include "base/SecureRandom.h"

namespace {

// A request row's cost beside its texts, as the database's triggers count it.
constexpr qint64 installRowBytes = 64;

} // namespace

InstallStore::InstallStore(std::shared_ptr<Database> database, ServerClock clock,
                           const StorageGuard &storage)
    : m_database(std::move(database))
    , m_clock(std::move(clock))
    , m_storage(storage)
{}

InstallStore::Made InstallStore::request(const QString &account, const QString &owner,
                                         const QString &repo)
{
    // The id and creation time are made before the write, so the returned install is filled even
    // when no row is inserted.
    Made made{StorageGuard::Verdict::Fits,
              false,
              {SecureRandom::uuid().toString(QUuid::WithoutBraces).toLower(), owner, repo,
               m_clock().toMSecsSinceEpoch()}};
    const PendingInstall &install = made.install;
    m_database->write([&](Connection &db) {
        const qint64 pending =
            *db.firstRow(QStringLiteral("SELECT count(*) AS n FROM install_request "
                                        "WHERE account = ?"),
                         {account}, [](const Row &row) { return row.integer("n"); });
        // Example: with a limit of 10, a request made while 9 are pending is inserted, and one
        // made while 10 are pending is refused.
        made.tooMany = pending >= m_storage.limits().maxInstallRequests;
        if (made.tooMany)
            return;
        // The cost is the UTF-8 bytes of the id, owner and repo, plus the 64-byte row cost.
        made.verdict = m_storage.admit(db, account,
                                       installRowBytes + install.id.toUtf8().size() +
                                           owner.toUtf8().size() + repo.toUtf8().size());
        // A verdict other than Fits leaves the row uninserted, and the caller reads it from
        // made.verdict.
        if (made.verdict != StorageGuard::Verdict::Fits)
            return;
        db.execute(QStringLiteral("INSERT INTO install_request (id, account, owner, repo, "
                                  "createdAt) VALUES (?, ?, ?, ?, ?)"),
                   {install.id, account, owner, repo, install.createdAt});
    });
    return made;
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
        // Counts the rows this delete removed; zero means the id was not the account's or was
        // already resolved.
        return db.changes() > 0;
    });
}

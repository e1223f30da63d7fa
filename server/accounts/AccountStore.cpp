#include "server/accounts/AccountStore.h"

#include "base/SecureRandom.h"
#include "server/core/Secrets.h"
#include "server/sync/AccountMerge.h"
#include "server/sync/StorageGuard.h"

namespace {

ServerAccount accountOf(const Row &row)
{
    return {row.text(QStringLiteral("id")), row.optionalText(QStringLiteral("email")),
            row.integer(QStringLiteral("anonymous")) != 0};
}

QString newAccountId()
{
    return SecureRandom::uuid().toString(QUuid::WithoutBraces).toLower();
}

QString tokenHash(const QString &token)
{
    return Secrets::sha256Hex(token.toUtf8());
}

} // namespace

AccountStore::AccountStore(std::shared_ptr<Database> database, ServerClock clock)
    : m_database(std::move(database))
    , m_clock(std::move(clock))
{}

SignInResult AccountStore::signInAnonymously(const QString &neighbourhood)
{
    return m_database->write([&](Connection &db) {
        const ServerAccount account{newAccountId(), std::nullopt, true};
        db.execute(QStringLiteral("INSERT INTO account (id, email, anonymous, createdAt, network) "
                                  "VALUES (?, NULL, 1, ?, ?)"),
                   {account.id, nowMs(), neighbourhood});
        return SignInResult{account, openSession(db, account.id), std::nullopt};
    });
}

SignInResult AccountStore::signIn(const SignInIdentity &identity,
                                  const std::optional<QString> &caller,
                                  const QString &neighbourhood)
{
    return m_database->write([&](Connection &db) {
        const QVariant email = identity.email ? QVariant(*identity.email) : QVariant();
        std::optional<QString> target = db.firstRow(
            QStringLiteral("SELECT account FROM identity WHERE provider = ? AND subject = ?"),
            {identity.provider, identity.subject},
            [](const Row &row) { return row.text(QStringLiteral("account")); });
        if (!target) {
            target = newAccountId();
            db.execute(QStringLiteral("INSERT INTO account (id, email, anonymous, createdAt, "
                                      "network) VALUES (?, ?, 0, ?, ?)"),
                       {*target, email, nowMs(), neighbourhood});
            db.execute(QStringLiteral(
                           "INSERT INTO identity (provider, subject, account) VALUES (?, ?, ?)"),
                       {identity.provider, identity.subject, *target});
        } else if (identity.email) {
            db.execute(QStringLiteral("UPDATE account SET email = ? WHERE id = ?"),
                       {email, *target});
        }

        std::optional<QString> mergedFrom;
        const bool callerAnonymous =
            caller && *caller != *target &&
            db.firstRow(QStringLiteral("SELECT 1 FROM account WHERE id = ? AND anonymous = 1"),
                        {*caller}, [](const Row &) { return true; })
                .has_value();
        if (callerAnonymous) {
            AccountMerge::move(db, *caller, *target);
            StorageGuard::carryOver(db, *caller, *target);
            db.execute(QStringLiteral("DELETE FROM account WHERE id = ?"), {*caller});
            mergedFrom = caller;
        }

        const ServerAccount account =
            *db.firstRow(QStringLiteral("SELECT id, email, anonymous FROM account WHERE id = ?"),
                         {*target}, accountOf);
        return SignInResult{account, openSession(db, account.id), mergedFrom};
    });
}

std::optional<ServerAccount> AccountStore::accountForToken(const QString &token) const
{
    return m_database->read([&](Connection &db) {
        return db.firstRow(QStringLiteral("SELECT account.id, account.email, account.anonymous "
                                          "FROM session JOIN account ON account.id = "
                                          "session.account WHERE session.tokenHash = ?"),
                           {tokenHash(token)}, accountOf);
    });
}

std::optional<ServerAccount> AccountStore::account(const QString &id) const
{
    return m_database->read([&](Connection &db) {
        return db.firstRow(QStringLiteral("SELECT id, email, anonymous FROM account WHERE id = ?"),
                           {id}, accountOf);
    });
}

void AccountStore::deleteAccount(const QString &id)
{
    m_database->write([&](Connection &db) {
        db.execute(QStringLiteral("DELETE FROM account WHERE id = ?"), {id});
    });
}

QString AccountStore::openSession(Connection &db, const QString &account) const
{
    const QString token = Secrets::newToken();
    db.execute(
        QStringLiteral("INSERT INTO session (tokenHash, account, createdAt) VALUES (?, ?, ?)"),
        {tokenHash(token), account, nowMs()});
    return token;
}

qint64 AccountStore::nowMs() const
{
    return m_clock().toMSecsSinceEpoch();
}

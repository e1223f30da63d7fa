#include "server/accounts/AccountStore.h"

#include "base/SecureRandom.h"
#include "server/core/HttpReply.h"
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

AccountStore::AccountStore(std::shared_ptr<Database> database, ServerClock clock, int rowsPerWrite)
    : m_database(std::move(database))
    , m_clock(std::move(clock))
    , m_rowsPerWrite(rowsPerWrite)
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
    const std::pair<QString, bool> found = m_database->write(
        [&](Connection &db) { return findTarget(db, identity, caller, neighbourhood); });
    const QString &target = found.first;
    const bool merging = found.second;
    if (merging) {
        while (m_database->write([&](Connection &db) {
            return AccountMerge::moveClips(db, *caller, target, m_rowsPerWrite);
        })) {
        }
    }
    return m_database->write([&](Connection &db) {
        // Another sign-in from the same session may have finished the merge meanwhile.
        std::optional<QString> mergedFrom;
        if (merging && account(db, *caller)) {
            AccountMerge::finish(db, *caller, target, m_rowsPerWrite);
            StorageGuard::carryOver(db, *caller, target);
            // The device that asked keeps its session, now the account's: when the answer
            // never reached it (a large library merged past its time limit, a lost
            // connection), its next call finds it signed in instead of refused.
            db.execute(QStringLiteral("UPDATE session SET account = ? WHERE account = ?"),
                       {target, *caller});
            db.execute(QStringLiteral("DELETE FROM account WHERE id = ?"), {*caller});
            mergedFrom = caller;
        }
        const std::optional<ServerAccount> signedIn = account(db, target);
        if (!signedIn)
            throw HttpReply::Failure(HttpReply::Status::NotFound,
                                     QStringLiteral("the account was deleted"));
        return SignInResult{*signedIn, openSession(db, target), mergedFrom};
    });
}

std::pair<QString, bool> AccountStore::findTarget(Connection &db, const SignInIdentity &identity,
                                                  const std::optional<QString> &caller,
                                                  const QString &neighbourhood) const
{
    const QVariant email = identity.email ? QVariant(*identity.email) : QVariant();
    std::optional<QString> target = db.firstRow(
        QStringLiteral("SELECT account FROM identity WHERE provider = ? AND subject = ?"),
        {identity.provider, identity.subject},
        [](const Row &row) { return row.text(QStringLiteral("account")); });
    if (!target) {
        target = newAccountId();
        db.execute(QStringLiteral("INSERT INTO account (id, email, anonymous, createdAt, network) "
                                  "VALUES (?, ?, 0, ?, ?)"),
                   {*target, email, nowMs(), neighbourhood});
        db.execute(
            QStringLiteral("INSERT INTO identity (provider, subject, account) VALUES (?, ?, ?)"),
            {identity.provider, identity.subject, *target});
    } else if (identity.email) {
        db.execute(QStringLiteral("UPDATE account SET email = ? WHERE id = ?"), {email, *target});
    }
    const std::optional<ServerAccount> from =
        caller && *caller != *target ? account(db, *caller) : std::nullopt;
    return {*target, from && from->anonymous};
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
    return m_database->read([&](Connection &db) { return account(db, id); });
}

std::optional<ServerAccount> AccountStore::account(Connection &db, const QString &id)
{
    return db.firstRow(QStringLiteral("SELECT id, email, anonymous FROM account WHERE id = ?"),
                       {id}, accountOf);
}

void AccountStore::deleteAccount(const QString &id)
{
    // Each clip leaves the text index: its text bounds the slice too.
    const auto deleteSlice = [&](Connection &db) {
        const QList<qint64> nums = WriteSlices::next(
            db,
            QStringLiteral("SELECT num, length(text) AS units FROM clip WHERE account = ? LIMIT ?"),
            {id, m_rowsPerWrite}, m_rowsPerWrite);
        db.execute(QStringLiteral("DELETE FROM clip WHERE num IN (SELECT value FROM json_each(?))"),
                   {WriteSlices::json(nums)});
        return !nums.isEmpty();
    };
    while (m_database->write(deleteSlice)) {
    }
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

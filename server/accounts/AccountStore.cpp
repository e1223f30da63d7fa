/*
 * Keeps accounts, the identities that lead to them and their sessions, running every change inside
 * m_database->write and every lookup inside read. A sign-in takes several writes: one picks the
 * target account and whether the caller merges into it, then one write for each slice of clips
 * moved, then a last write that opens the session. When the caller was an anonymous account, that
 * last write also finishes the merge, carries over storage and twins the caller's sessions before
 * deleting the caller. Sessions are stored by tokenHash, and settleTwins later deletes whichever
 * twin was not used first.
 */
#include "server/accounts/AccountStore.h"

#include "base/SecureRandom.h"
#include "server/core/HttpReply.h"
#include "server/core/Secrets.h"
#include "server/sync/AccountMerge.h"
#include "server/sync/StorageGuard.h"

namespace {

// The row needs id, email and anonymous columns, and any nonzero anonymous value counts as true;
// sessionAccount sets settlesTwins itself after this.
ServerAccount accountOf(const Row &row)
{
    return {row.text(QStringLiteral("id")), row.optionalText(QStringLiteral("email")),
            row.integer(QStringLiteral("anonymous")) != 0};
}

// A lower-case UUID without braces, taken from SecureRandom; both anonymous and identity sign-ins
// use it as the account id.
QString newAccountId()
{
    return SecureRandom::uuid().toString(QUuid::WithoutBraces).toLower();
}

// Every token is stored and looked up as this hex SHA-256 of its UTF-8 bytes, so a lookup matches
// only the exact token text.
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

// The anonymous account and its first session are made in the same write, and the neighbourhood
// goes into the network column.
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
    // This write only fixes the target and the merge flag, so each clip move that follows gets its
    // own write.
    const std::pair<QString, bool> found = m_database->write(
        [&](Connection &db) { return findTarget(db, identity, caller, neighbourhood); });
    const QString &target = found.first;
    const bool merging = found.second;
    if (merging) {
        // This repeats while moveClips says clips are left, and each pass moves at most
        // m_rowsPerWrite of them.
        while (m_database->write([&](Connection &db) {
            return AccountMerge::moveClips(db, *caller, target, m_rowsPerWrite);
        })) {
        }
    }
    return m_database->write([&](Connection &db) {
        // The target may have been deleted between the earlier writes and this one, and that gives
        // a 404 with no session opened.
        const std::optional<ServerAccount> signedIn = account(db, target);
        if (!signedIn)
            throw HttpReply::Failure(HttpReply::Status::NotFound,
                                     QStringLiteral("the account was deleted"));
        const QString token = openSession(db, target);
        // Another sign-in from the same session may have finished the merge meanwhile.
        std::optional<QString> mergedFrom;
        // If the caller's row is already gone, another sign-in finished the merge, so this one
        // only opens a session and leaves mergedFrom empty.
        if (merging && account(db, *caller)) {
            AccountMerge::finish(db, *caller, target, m_rowsPerWrite);
            StorageGuard::carryOver(db, *caller, target);
            // The caller's sessions move to the target before the caller's row is deleted on the
            // next line.
            twinSessions(db, *caller, target, token);
            db.execute(QStringLiteral("DELETE FROM account WHERE id = ?"), {*caller});
            mergedFrom = caller;
        }
        return SignInResult{*signedIn, token, mergedFrom};
    });
}

// The device that asked keeps its session, now the account's, as the new session's twin:
// when the answer never reached it (a large library merged past its time limit, a lost
// connection), its next call finds it signed in instead of refused. Whichever of the two is
// used first ends the other.
void AccountStore::twinSessions(Connection &db, const QString &from, const QString &to,
                                const QString &token)
{
    // The first update points every session of the old account at the new one and tags it with the
    // new token's hash. The second tags the new session with its own hash, so all twins share one
    // twins value and the new one is the row where twins equals tokenHash.
    const QString opened = tokenHash(token);
    db.execute(QStringLiteral("UPDATE session SET account = ?, twins = ? WHERE account = ?"),
               {to, opened, from});
    db.execute(QStringLiteral("UPDATE session SET twins = ? WHERE tokenHash = ?"),
               {opened, opened});
}

std::pair<QString, bool> AccountStore::findTarget(Connection &db, const SignInIdentity &identity,
                                                  const std::optional<QString> &caller,
                                                  const QString &neighbourhood) const
{
    // A provider that gives no address stores NULL.
    const QVariant email = identity.email ? QVariant(*identity.email) : QVariant();
    std::optional<QString> target = db.firstRow(
        QStringLiteral("SELECT account FROM identity WHERE provider = ? AND subject = ?"),
        {identity.provider, identity.subject},
        [](const Row &row) { return row.text(QStringLiteral("account")); });
    // The first sign-in for this provider and subject makes a non-anonymous account and the
    // identity row that leads to it.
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
    // A merge happens only when the caller is a different account that still exists and is
    // anonymous; a caller already signed in as the target gets false.
    const std::optional<ServerAccount> from =
        caller && *caller != *target ? account(db, *caller) : std::nullopt;
    return {*target, from && from->anonymous};
}

std::optional<ServerAccount> AccountStore::accountForToken(const QString &token) const
{
    // This only reads, so a true settlesTwins is left for the caller to act on through
    // settleTwins.
    return m_database->read(
        [&](Connection &db) { return sessionAccount(db, tokenHash(token), answersLostBefore()); });
}

std::optional<ServerAccount> AccountStore::settleTwins(const QString &token)
{
    const QString hash = tokenHash(token);
    // The lookup is repeated inside the write because the other twin may have settled since an
    // earlier read, deleting this row and returning nothing.
    return m_database->write([&](Connection &db) {
        std::optional<ServerAccount> found = sessionAccount(db, hash, answersLostBefore());
        if (found && found->settlesTwins) {
            // This deletes every other session that shares this one's twins value, then clears
            // this session's own tag so later uses neither settle nor get deleted.
            db.execute(QStringLiteral("DELETE FROM session WHERE twins = (SELECT twins FROM "
                                      "session WHERE tokenHash = ?) AND tokenHash <> ?"),
                       {hash, hash});
            db.execute(QStringLiteral("UPDATE session SET twins = NULL WHERE tokenHash = ?"),
                       {hash});
            found->settlesTwins = false;
        }
        return found;
    });
}

// The use of a sign-in's new session settles its twins at once; the older twin's only once
// the new one was opened before lostBefore (in milliseconds).
std::optional<ServerAccount> AccountStore::sessionAccount(Connection &db, const QString &hash,
                                                          qint64 lostBefore)
{
    // IFNULL gives 0 when the new session is already gone, so the older twin settles at once. For
    // example, with a new session opened at 1,000,000 ms and a 30 s transit, an old-token call at
    // 1,020,000 sees lostBefore 990,000 and does not settle, while a call at 1,040,000 sees
    // 1,010,000 and does.
    return db.firstRow(
        QStringLiteral("SELECT account.id, account.email, account.anonymous, "
                       "session.twins IS NOT NULL AND (session.twins = session.tokenHash OR "
                       "IFNULL(opened.createdAt, 0) <= ?) AS settles "
                       "FROM session JOIN account ON account.id = session.account "
                       "LEFT JOIN session AS opened ON opened.tokenHash = session.twins "
                       "WHERE session.tokenHash = ?"),
        {lostBefore, hash}, [](const Row &row) {
            ServerAccount found = accountOf(row);
            found.settlesTwins = row.integer(QStringLiteral("settles")) != 0;
            return found;
        });
}

// A sign-in answered before this time, in milliseconds, has had its answer arrive or be lost.
qint64 AccountStore::answersLostBefore() const
{
    // With answerTransit of 30 s, this is now minus 30,000 ms.
    return nowMs() - std::chrono::milliseconds(answerTransit).count();
}

std::optional<ServerAccount> AccountStore::account(const QString &id) const
{
    return m_database->read([&](Connection &db) { return account(db, id); });
}

// Static so it can run inside an already open read or write, and it returns nothing when no row
// has the id.
std::optional<ServerAccount> AccountStore::account(Connection &db, const QString &id)
{
    return db.firstRow(QStringLiteral("SELECT id, email, anonymous FROM account WHERE id = ?"),
                       {id}, accountOf);
}

void AccountStore::deleteAccount(const QString &id)
{
    // Each clip leaves the text index: its text bounds the slice too.
    const auto deleteSlice = [&](Connection &db) {
        // Each slice takes up to m_rowsPerWrite clip numbers, and WriteSlices::next also weighs
        // each clip's text length.
        const QList<qint64> nums = WriteSlices::next(
            db,
            QStringLiteral("SELECT num, length(text) AS units FROM clip WHERE account = ? LIMIT ?"),
            {id, m_rowsPerWrite}, m_rowsPerWrite);
        // The slice's numbers go in as one JSON array, which json_each expands into rows.
        db.execute(QStringLiteral("DELETE FROM clip WHERE num IN (SELECT value FROM json_each(?))"),
                   {WriteSlices::json(nums)});
        return !nums.isEmpty();
    };
    // Each slice commits on its own, and the loop stops at the first empty slice.
    while (m_database->write(deleteSlice)) {
    }
    m_database->write([&](Connection &db) {
        // The account row goes only after all its clips are gone, in a final write.
        db.execute(QStringLiteral("DELETE FROM account WHERE id = ?"), {id});
    });
}

// Only the hash is stored, so the plain token returned here exists only in the reply.
QString AccountStore::openSession(Connection &db, const QString &account) const
{
    const QString token = Secrets::newToken();
    db.execute(
        QStringLiteral("INSERT INTO session (tokenHash, account, createdAt) VALUES (?, ?, ?)"),
        {tokenHash(token), account, nowMs()});
    return token;
}

// Every stored time and expiry is read from the injected clock.
qint64 AccountStore::nowMs() const
{
    return m_clock().toMSecsSinceEpoch();
}

#pragma once

#include "server/core/ServerAccount.h"
#include "server/core/ServerClock.h"
#include "server/sync/WriteSlices.h"
#include "store/Database.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// Who a sign-in proved the user to be: a provider's name for them, and their address when
// the provider gives one.
struct SignInIdentity
{
    QString provider; // "email", "apple", "google"
    QString subject;
    std::optional<QString> email;
};

struct SignInResult
{
    ServerAccount account;
    QString token;                     // the new session's bearer token
    std::optional<QString> mergedFrom; // the anonymous account whose data moved in
};

// Accounts, the identities that lead to them, and their sessions. A session token is
// 32 random bytes, kept only as its SHA-256, and never expires.
class AccountStore
{
public:
    // A merge or a deletion changes at most rowsPerWrite clips a write.
    AccountStore(std::shared_ptr<Database> database, ServerClock clock,
                 int rowsPerWrite = WriteSlices::rows);

    // An account made here remembers the neighbourhood it was made from (StorageGuard).
    SignInResult signInAnonymously(const QString &neighbourhood);

    // A device that got a sign-in's answer uses its new token within this time: until then
    // a call under the token it asked with may be one sent before the answer arrived.
    static constexpr std::chrono::seconds answerTransit{30};

    // Finds or makes the identity's account and opens a session for it. When the caller
    // came from another, anonymous account, that account's data moves in and it goes,
    // whatever the storage bounds: the account may stand over them afterwards. Its session
    // then becomes the account's too, a twin of the new one, for a device that never got the
    // answer. The clips move a slice a write, and the session opens with the last.
    SignInResult signIn(const SignInIdentity &identity, const std::optional<QString> &caller,
                        const QString &neighbourhood);

    // One read. The account's settlesTwins says that this use of the token, a twin's first,
    // is to end the other twin: the new session's use at once, the older one's once the
    // answer's transit time has passed (its use before then ends nothing).
    std::optional<ServerAccount> accountForToken(const QString &token) const;
    // The twin's first use, in one write: the other twin ends and this one stays. Nothing
    // when the other was used first and this session has ended.
    std::optional<ServerAccount> settleTwins(const QString &token);
    std::optional<ServerAccount> account(const QString &id) const;

    // Removes the account with everything it holds, its sessions included: its clips a
    // slice a write, then the rest at once.
    void deleteAccount(const QString &id);

private:
    // The identity's account, made when missing; whether the caller's data is to move in.
    std::pair<QString, bool> findTarget(Connection &db, const SignInIdentity &identity,
                                        const std::optional<QString> &caller,
                                        const QString &neighbourhood) const;
    static std::optional<ServerAccount> account(Connection &db, const QString &id);
    static std::optional<ServerAccount> sessionAccount(Connection &db, const QString &hash,
                                                       qint64 lostBefore);
    static void twinSessions(Connection &db, const QString &from, const QString &to,
                             const QString &token);
    qint64 answersLostBefore() const;
    QString openSession(Connection &db, const QString &account) const;
    qint64 nowMs() const;

    std::shared_ptr<Database> m_database;
    ServerClock m_clock;
    int m_rowsPerWrite;
};

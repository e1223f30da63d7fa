/*
 * Ends a sign-in. AccountStore opens the session, given the caller's account id and the peer's
 * neighbourhood. When the store reports an account merged into this one, the merged account's
 * diagnostics move over and its hub entry is retired. The surviving account is then marked changed
 * and queued for filing. Both paths answer through reply.
 */
#include "server/endpoints/SignInCompletion.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/filing/FilingService.h"
#include "server/sync/DiagnosticsStore.h"
#include "server/sync/StorageGuard.h"

SignInCompletion::SignInCompletion(AccountStore &accounts, ChangeHub &hub, FilingService &filing,
                                   DiagnosticsStore &diagnostics)
    : m_accounts(accounts)
    , m_hub(hub)
    , m_filing(filing)
    , m_diagnostics(diagnostics)
{}

HttpAnswer SignInCompletion::signIn(const SignInIdentity &identity,
                                    const std::optional<QString> &caller, const QHostAddress &peer)
{
    const SignInResult result =
        m_accounts.signIn(identity, caller, StorageGuard::neighbourhoodOf(peer));
    // Runs only when a caller's account was merged into the signed-in one. Anonymous sign-in never
    // takes this path.
    if (result.mergedFrom) {
        m_diagnostics.moveAll(*result.mergedFrom, result.account.id);
        m_hub.retire(*result.mergedFrom);
        m_hub.changed(result.account.id);
        // Queues filing so that any pending clips now under this account get filed.
        m_filing.schedule(result.account.id);
    }
    return reply(result);
}

HttpAnswer SignInCompletion::signInAnonymously(const QHostAddress &peer)
{
    return reply(m_accounts.signInAnonymously(StorageGuard::neighbourhoodOf(peer)));
}

HttpAnswer SignInCompletion::reply(const SignInResult &result)
{
    // The JSON body carries only the account id and whether it is anonymous. The token travels in
    // the header.
    HttpAnswer response =
        HttpReply::json({{QStringLiteral("userId"), result.account.id},
                         {QStringLiteral("anonymous"), result.account.anonymous}});
    response.setHeader("set-auth-token", result.token.toLatin1());
    // "no-store" keeps HTTP caches from keeping a response that holds a session token.
    response.setHeader("Cache-Control", "no-store");
    return response;
}

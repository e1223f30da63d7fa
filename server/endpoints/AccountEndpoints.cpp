/*
 * Serves the signed-in account's details and deletes the account, each request first resolved to
 * an account through the bearer authenticator.
 */
#include "server/endpoints/AccountEndpoints.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "server/sync/DiagnosticsStore.h"

AccountEndpoints::AccountEndpoints(const BearerAuth &auth, AccountStore &accounts, ChangeHub &hub,
                                   DiagnosticsStore &diagnostics)
    : m_auth(auth)
    , m_accounts(accounts)
    , m_hub(hub)
    , m_diagnostics(diagnostics)
{}

void AccountEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::account, [this](const HttpRequest &request) { return account(request); });
    router.add(Routes::deleteAccount,
               [this](const HttpRequest &request) { return deleteAccount(request); });
}

HttpAnswer AccountEndpoints::account(const HttpRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    QJsonObject body{{QStringLiteral("userId"), account.id},
                     {QStringLiteral("anonymous"), account.anonymous}};
    // The email key is left out of the body when the account has none.
    if (account.email)
        body.insert(QStringLiteral("email"), *account.email);
    return HttpReply::json(body);
}

HttpAnswer AccountEndpoints::deleteAccount(const HttpRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    // Deletion runs in this order: the account store, then the diagnostics kept for the account,
    // then retiring the id in the change hub. The ok is returned only after all three return.
    m_accounts.deleteAccount(account.id);
    m_diagnostics.eraseAll(account.id);
    m_hub.retire(account.id);
    return HttpReply::ok();
}

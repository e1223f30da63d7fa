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

void AccountEndpoints::addRoutes(QHttpServer &server)
{
    server.route(Routes::account.path, Routes::account.method,
                 [this](const QHttpServerRequest &request) {
                     return HttpReply::guard([&] { return account(request); });
                 });
    server.route(Routes::deleteAccount.path, Routes::deleteAccount.method,
                 [this](const QHttpServerRequest &request) {
                     return HttpReply::guard([&] { return deleteAccount(request); });
                 });
}

QHttpServerResponse AccountEndpoints::account(const QHttpServerRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    QJsonObject body{{QStringLiteral("userId"), account.id},
                     {QStringLiteral("anonymous"), account.anonymous}};
    if (account.email)
        body.insert(QStringLiteral("email"), *account.email);
    return HttpReply::json(body);
}

QHttpServerResponse AccountEndpoints::deleteAccount(const QHttpServerRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    m_accounts.deleteAccount(account.id);
    m_diagnostics.eraseAll(account.id);
    m_hub.retire(account.id);
    return HttpReply::ok();
}

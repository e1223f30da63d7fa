/*
 * Declares the account handlers, which hold the authenticator, account store, change hub and
 * diagnostics store by reference, so all four must outlive this object.
 */
#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/core/HttpRouter.h"

class ChangeHub;
class DiagnosticsStore;

// The session's account, and its deletion with everything it holds.
class AccountEndpoints
{
public:
    AccountEndpoints(const BearerAuth &auth, AccountStore &accounts, ChangeHub &hub,
                     DiagnosticsStore &diagnostics);

    void addRoutes(HttpRouter &router);

private:
    HttpAnswer account(const HttpRequest &request) const;
    HttpAnswer deleteAccount(const HttpRequest &request);

    const BearerAuth &m_auth;
    AccountStore &m_accounts;
    ChangeHub &m_hub;
    DiagnosticsStore &m_diagnostics;
};

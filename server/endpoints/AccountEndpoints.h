#pragma once

#include "server/core/BearerAuth.h"

#include <QHttpServer>

class ChangeHub;
class DiagnosticsStore;

// The session's account, and its deletion with everything it holds.
class AccountEndpoints
{
public:
    AccountEndpoints(const BearerAuth &auth, AccountStore &accounts, ChangeHub &hub,
                     DiagnosticsStore &diagnostics);

    void addRoutes(QHttpServer &server);

private:
    QHttpServerResponse account(const QHttpServerRequest &request) const;
    QHttpServerResponse deleteAccount(const QHttpServerRequest &request);

    const BearerAuth &m_auth;
    AccountStore &m_accounts;
    ChangeHub &m_hub;
    DiagnosticsStore &m_diagnostics;
};

/*
 * Declares the diagnostics handler; it borrows the authenticator and the store by reference, so
 * both must outlive it.
 */
#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/core/HttpRouter.h"
#include "server/sync/DiagnosticsStore.h"

// Crash diagnostics from devices.
class DiagnosticsEndpoints
{
public:
    DiagnosticsEndpoints(const BearerAuth &auth, DiagnosticsStore &diagnostics);

    void addRoutes(HttpRouter &router);

private:
    HttpAnswer receive(const HttpRequest &request);

    const BearerAuth &m_auth;
    DiagnosticsStore &m_diagnostics;
};

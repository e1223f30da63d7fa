#pragma once

#include "server/core/BearerAuth.h"
#include "server/sync/DiagnosticsStore.h"

#include <QHttpServer>

// Crash diagnostics from devices.
class DiagnosticsEndpoints
{
public:
    DiagnosticsEndpoints(const BearerAuth &auth, DiagnosticsStore &diagnostics);

    void addRoutes(QHttpServer &server);

private:
    QHttpServerResponse receive(const QHttpServerRequest &request);

    const BearerAuth &m_auth;
    DiagnosticsStore &m_diagnostics;
};

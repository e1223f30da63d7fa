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

    static constexpr qsizetype payloadCap = 1024 * 1024;

private:
    QHttpServerResponse receive(const QHttpServerRequest &request);

    const BearerAuth &m_auth;
    DiagnosticsStore &m_diagnostics;
};

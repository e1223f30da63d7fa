#pragma once

#include "server/core/BearerAuth.h"
#include "server/sync/InstallStore.h"

#include <QHttpServer>

class ChangeHub;

// Install requests: made (by the phone), listed and resolved (by the computer).
class InstallEndpoints
{
public:
    InstallEndpoints(const BearerAuth &auth, InstallStore &installs, ChangeHub &hub);

    void addRoutes(QHttpServer &server);

private:
    QHttpServerResponse list(const QHttpServerRequest &request) const;
    QHttpServerResponse request(const QHttpServerRequest &request);
    QHttpServerResponse resolve(const QString &id, const QHttpServerRequest &request);

    const BearerAuth &m_auth;
    InstallStore &m_installs;
    ChangeHub &m_hub;
};

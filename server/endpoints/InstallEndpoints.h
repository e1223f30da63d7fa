#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/core/HttpRouter.h"
#include "server/sync/InstallStore.h"

class ChangeHub;

// Install requests: made (by the phone), listed and resolved (by the computer).
class InstallEndpoints
{
public:
    InstallEndpoints(const BearerAuth &auth, InstallStore &installs, ChangeHub &hub);

    void addRoutes(HttpRouter &router);

private:
    HttpAnswer list(const HttpRequest &request) const;
    HttpAnswer request(const HttpRequest &request);
    HttpAnswer resolve(const QString &id, const HttpRequest &request);

    const BearerAuth &m_auth;
    InstallStore &m_installs;
    ChangeHub &m_hub;
};

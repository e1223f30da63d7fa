#pragma once

#include "server/core/BearerAuth.h"

#include <QHttpServer>

class ChangeHub;

// The change-notice WebSocket at "/ws". An upgrade without a valid bearer token is refused
// with 401 before it is accepted.
class SocketEndpoint
{
public:
    SocketEndpoint(const BearerAuth &auth, ChangeHub &hub);

    void addRoutes(QHttpServer &server);

private:
    void accept(QHttpServer &server);

    const BearerAuth &m_auth;
    ChangeHub &m_hub;
};

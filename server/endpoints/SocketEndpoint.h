#pragma once

#include "server/core/HttpRouter.h"

// The change-notice WebSocket at "/ws". The listener upgrades only there, and only with a
// valid bearer token (401 before the upgrade otherwise), then hands the socket to the hub;
// a request there that is not an upgrade is told to be one.
class SocketEndpoint
{
public:
    static void addRoutes(HttpRouter &router);
};

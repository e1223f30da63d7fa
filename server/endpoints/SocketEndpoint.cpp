/*
 * Answers every plain HTTP request on the socket route with 426 Upgrade Required.
 */
#include "server/endpoints/SocketEndpoint.h"

#include "server/core/HttpReply.h"

void SocketEndpoint::addRoutes(HttpRouter &router)
{
    router.add(Routes::socket, [](const HttpRequest &) {
        return HttpReply::error(HttpReply::Status::UpgradeRequired,
                                QStringLiteral("a WebSocket upgrade is required"));
    });
}

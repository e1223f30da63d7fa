/*
 * Maps each route, keyed by method and path, to a handler. add() wraps a plain handler as an
 * asynchronous one that answers through HttpReply::guard, so an exception still yields one answer.
 * serve() runs the route's handler, or answers 404, or 401 for the socket path, when none is
 * registered.
 */
#include "server/core/HttpRouter.h"

#include "server/core/HttpReply.h"

void HttpRouter::add(const Routes::Route &route, Handler handler)
{
    // The request is moved into the handler, and guard turns any Failure or exception into the
    // answer given to respond.
    addAsync(route,
             [handler = std::move(handler)](HttpRequest &&request, const HttpResponder &respond) {
                 respond(HttpReply::guard([&] { return handler(std::move(request)); }));
             });
}

void HttpRouter::addAsync(const Routes::Route &route, AsyncHandler handler)
{
    // A second handler for the same method and path replaces the first.
    m_handlers.insert(keyOf(route), std::move(handler));
}

void HttpRouter::serve(const Routes::Route *route, HttpRequest &&request,
                       const HttpResponder &respond) const
{
    const auto handler = route ? m_handlers.constFind(keyOf(*route)) : m_handlers.cend();
    if (handler != m_handlers.cend()) {
        (*handler)(std::move(request), respond);
        return;
    }
    // A request to the socket path that no handler serves gets 401 "unauthorized" instead of 404.
    const bool socket = request.path == QLatin1String(Routes::socket.path);
    respond(
        HttpReply::error(socket ? HttpStatus::Unauthorized : HttpStatus::NotFound,
                         socket ? QStringLiteral("unauthorized") : QStringLiteral("not found")));
}

QByteArray HttpRouter::keyOf(const Routes::Route &route)
{
    // The method's number, a space and the path, so the same path with different methods gives
    // different keys.
    return QByteArray::number(int(route.method)) + ' ' + route.path;
}

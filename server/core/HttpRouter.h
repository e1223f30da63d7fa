#pragma once

#include "server/core/HttpMessage.h"
#include "server/core/Routes.h"

#include <QHash>

#include <functional>

// The endpoints' handlers by route. A handler answers at once (its failures become their
// answers as HttpReply::guard makes them) or, when asynchronous, through its responder. The
// request is the handler's: it may take the body out once it has read it.
class HttpRouter
{
public:
    using Handler = std::function<HttpAnswer(HttpRequest &&request)>;
    using AsyncHandler = std::function<void(HttpRequest &&request, HttpResponder respond)>;

    void add(const Routes::Route &route, Handler handler);
    void addAsync(const Routes::Route &route, AsyncHandler handler);

    // Answers a request of the route (nullptr: none matched). Safe from any thread once
    // every route is added.
    void serve(const Routes::Route *route, HttpRequest &&request,
               const HttpResponder &respond) const;

private:
    static QByteArray keyOf(const Routes::Route &route);

    QHash<QByteArray, AsyncHandler> m_handlers;
};

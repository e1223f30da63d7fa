#pragma once

#include "server/core/HttpMessage.h"
#include "server/core/NoticeSocket.h"
#include "server/core/Routes.h"

#include <QHostAddress>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Acceptor;
class ListenerCore;
struct HttpListenerThreads;

// The listening socket and every connection on it, HTTP/1.1 and the WebSocket at "/ws",
// each request read once by one parser. A request's head must arrive within the head
// time-out and fit the head cap (408, 431). Its route decides the rest before any body is
// read: a route that needs a bearer is refused without one or with a token the account
// store does not know (401) and a body above the route's cap is refused (413). Body bytes
// are counted as they arrive, and answers until their peer has taken them, each against a
// budget in all and a quarter of it per address (and, for bodies, per account): beyond it a
// request is refused (503). A body must keep arriving at a minimum rate (one without a
// bearer within the head time-out), an answer must be taken by the peer at the same rate,
// and a connection has one answer in flight at most: the next request is read once the
// answer has gone. Refusals answer and close. When the total or an address's cap is
// reached, the connection there that has waited longest on its peer, for a head, a body or
// its next request, is closed to make room; without one the new connection is closed at
// once. Endpoints run on a small pool of worker threads, never on the thread that moves
// bytes.
class HttpListener
{
public:
    struct Limits
    {
        int maxConnections = 2048;
        int maxPeerConnections = 64;
        std::chrono::milliseconds headTimeout{10'000};
        std::chrono::milliseconds idleTimeout{30'000};
        // A body must keep arriving, and an answer be read, at one MiB per this much time.
        std::chrono::milliseconds bodyTimePerMiB{60'000};
        qint64 maxBufferedBytes = 256 * 1024 * 1024;
        // Answers not yet taken by their peers, in all.
        qint64 maxAnswerBytes = 128 * 1024 * 1024;
        // A WebSocket that answers no ping within this time is closed.
        std::chrono::milliseconds socketTimeout{60'000};
        // Requests served at once; a few may wait for the database's one writer.
        int workers = 8;
    };

    // What the connections call out to. serve runs on the worker threads, the others on the
    // thread that moves bytes; only bearer may throw.
    struct Service
    {
        // The account of an Authorization field, or nothing for an unknown token.
        std::function<std::optional<ServerAccount>(const QByteArray &authorization)> bearer;
        // Answers a request through respond, now or later; route is nullptr when none matched.
        // The request is handed over, so that what an endpoint has read of it can go.
        std::function<void(const Routes::Route *route, HttpRequest &&request,
                           HttpResponder respond)>
            serve;
        // A WebSocket of the account is open, and has gone.
        std::function<void(const QString &account, std::shared_ptr<NoticeSocket> socket)> adopt;
        std::function<void(const NoticeSocket *socket)> forget;
    };

    static constexpr qsizetype maxHeadBytes = 16 * 1024;

    HttpListener(const Limits &limits, Service service);
    ~HttpListener();
    HttpListener(const HttpListener &) = delete;
    HttpListener &operator=(const HttpListener &) = delete;

    // Binds: the bound port, or 0 when listening failed.
    quint16 listen(const QHostAddress &address, quint16 port);
    // Starts taking connections, once the service is ready for them.
    void start();

    // Stops accepting, closes the connections that wait for a request and lets the others
    // finish their answer; `done` runs, on a thread of the listener's, once every
    // connection is closed or the grace time has passed. WebSockets are left to the hub.
    void drain(std::chrono::milliseconds grace, std::function<void()> done);

private:
    std::shared_ptr<ListenerCore> m_core;
    std::shared_ptr<Acceptor> m_acceptor;
    std::unique_ptr<HttpListenerThreads> m_threads;
};

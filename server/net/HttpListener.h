#pragma once

#include "server/core/HttpMessage.h"
#include "server/core/NoticeSocket.h"
#include "server/core/Routes.h"
#include "server/net/SpoolFile.h"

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
// are counted as they arrive, and answers above a small size until their peer has taken
// them, each against a budget in all, a share of it per address and per account and a
// quarter per IPv6 /48: beyond it a request is refused (503), and so is one the service will
// not store (its answer, before the body); an answer claims its room as it is built. Each MiB
// of a body must arrive, and each
// MiB of an answer be taken by the peer, within a set time of the one before, and a body
// that stops arriving is closed after the stall time; a connection has one answer in flight
// at most: the next request is read once the kernel has sent all of it. Refusals answer and
// close.
// Bodies and answers past their first 64 KiB wait in files of the spool folder.
// Connections and WebSockets are counted in all and per address (an IPv6 peer by its /64);
// WebSockets have caps of their own below the connections'. An IPv6 /48 may hold a quarter
// of each total. A connection keeps its place by progress: one whose peer has sent or taken
// less than a floor rate over the grace time, the pace a body must keep (an idle connection,
// a head not yet whole, a body that trickles, an answer the peer does not take), may be
// closed, abortively, to make room for a new one when a cap is reached, from the /48 and then
// the address holding most, the longest quiet first; without one the new connection is
// closed at once. A request waiting for a worker or on one is not judged. Endpoints run on a
// small pool of worker threads, never on the thread that moves bytes, taking turns across
// addresses and /48s (WorkerTurns); a large answer stops being built once its peer has gone.
class HttpListener
{
public:
    struct Limits
    {
        // 64 addresses fill the connections, 96 the WebSockets (see HACKING.md).
        int maxConnections = 4096;
        int maxPeerConnections = 64;
        // WebSockets, in all and per address: the total leaves a quarter of the connections
        // to requests, and an address's cap leaves room for an office's devices.
        int maxSockets = 3072;
        int maxPeerSockets = 32;
        std::chrono::milliseconds headTimeout{10'000};
        std::chrono::milliseconds idleTimeout{30'000};
        // Each MiB of a body must arrive, and each MiB of an answer be taken by the peer,
        // within this time of the one before.
        std::chrono::milliseconds bodyTimePerMiB{60'000};
        // A body with nothing arriving for this long is closed, whatever came before.
        std::chrono::milliseconds stallTimeout{10'000};
        // A connection whose peer has sent or taken less than a MiB per bodyTimePerMiB over
        // this long may be closed to make room for a new one.
        std::chrono::milliseconds progressGrace{2'000};
        // Bodies held at once, in all, on disk past the first bytes of each; an address and
        // an account may hold the largest body a route takes, and at most an eighth of all.
        qint64 maxBufferedBytes = 4LL * 1024 * 1024 * 1024;
        qint64 maxPeerBufferedBytes = 64 * 1024 * 1024;
        // Answers not yet taken by their peers, in all, on disk; small answers are not
        // counted. An address and an account may hold two of the largest pull pages or
        // pictures, and at most an eighth of all.
        qint64 maxAnswerBytes = 1024LL * 1024 * 1024;
        qint64 maxPeerAnswerBytes = 16 * 1024 * 1024;
        // Where bodies and answers past the first bytes wait, inside the data folder, and
        // whether its disk has room for more of them (empty: the system's temporary folder).
        // Answers have a folder of their own, so that they may take room bodies may not.
        SpoolFile::Folder spoolFolder;
        SpoolFile::Folder answerSpoolFolder;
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
        // Before the body of a request with a bearer is read, with the head and the body's
        // length (the route's cap when chunked): an answer that refuses it, such as a body
        // its account has no room to store, or nothing. Never throws.
        std::function<std::optional<HttpAnswer>(const Routes::Route &route, const HttpRequest &head,
                                                qint64 bodyBytes)>
            admitBody;
        // A WebSocket of the account is open, and has gone.
        std::function<void(const QString &account, std::shared_ptr<NoticeSocket> socket)> adopt;
        std::function<void(const NoticeSocket *socket)> forget;
    };

    static constexpr qsizetype maxHeadBytes = 16 * 1024;
    // What a connection holds in memory of a body or an answer; the rest waits in the spool.
    static constexpr qsizetype memoryBytes = 64 * 1024;
    // Answers up to this size, head and all, are never refused for want of answer budget and
    // are not counted in it: a connection has one answer in flight at most, so the connection
    // cap bounds what they hold.
    static constexpr qsizetype smallAnswerBytes = 64 * 1024;
    // Each connection's send buffer in the kernel, which doubles it for its bookkeeping: set,
    // so that the connection cap bounds what the kernel holds unsent, where its own sizing
    // lets a peer that reads nothing hold a megabyte of pipelined answers on each connection.
    static constexpr int sendBufferBytes = 64 * 1024;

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

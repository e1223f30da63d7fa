#pragma once

// Boost.Beast stays in this header and the listener's sources: nothing else includes it.

#include "server/net/BudgetClaim.h"
#include "server/net/ByteArrayBody.h"
#include "server/net/ByteBudget.h"
#include "server/net/HttpListener.h"
#include "server/net/ProgressMeter.h"
#include "server/net/SpoolFile.h"
#include "server/net/WorkerTurns.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <map>
#include <mutex>

class ConnectionSlot;

// A connection the listener can drain or end; called on the I/O thread.
class OpenConnection
{
public:
    virtual ~OpenConnection() = default;
    // Closes now when no request is on its way in or waiting for its answer.
    virtual void drainNow() = 0;
    // Closes at once, whatever it was doing.
    virtual void abort() = 0;
    // How long its peer has moved nothing, once it has fallen behind the listener's floor
    // rate for the grace time: idle between requests, a head not yet whole, a body that
    // arrives too slowly, an answer the peer does not take; the longest time there is when it
    // is on its way out. Nothing while it keeps up, while a request waits for or holds a
    // worker, and while it carries a WebSocket.
    virtual std::optional<std::chrono::steady_clock::duration>
    stalledFor(std::chrono::steady_clock::time_point now) = 0;
};

// What the listener shares with its connections: the limits, the service, the I/O context
// and the workers, and the counts that the caps are kept with. Connections hold it, so it
// outlives the last of them.
class ListenerCore : public std::enable_shared_from_this<ListenerCore>
{
public:
    ListenerCore(const HttpListener::Limits &limits, HttpListener::Service service);

    const HttpListener::Limits limits;
    const HttpListener::Service service;
    boost::asio::io_context io;
    boost::asio::thread_pool workers; // after io: goes first

    // Request bodies as they arrive, and answers until the peer has taken them.
    ByteBudget bodies;
    ByteBudget answers;
    // Who goes next on the workers; on the I/O thread.
    WorkerTurns turns;

    // What a peer must send or take over the grace time to keep its place: the pace a body
    // must keep, so that no body that keeps it is closed to make room.
    qint64 progressFloorBytes() const;

    // What counts as one peer in the connection caps: an IPv4 address, or an IPv6 address's
    // /64, as the sign-ins and the budgets count them.
    static boost::asio::ip::address networkOf(const boost::asio::ip::address &peer);
    // What orders eviction and holds a part of each total: an IPv4 address, or an IPv6
    // address's /48, which one carrier or site usually holds.
    static boost::asio::ip::address siteOf(const boost::asio::ip::address &peer);

    // A slot for a new connection from the peer, or nothing when the listener drains or a
    // cap is reached and no connection within it has stalled for the grace time. Where one
    // has, one is closed to make room (see HttpListener). Runs on the I/O thread.
    std::unique_ptr<ConnectionSlot> admit(const boost::asio::ip::address &peer);
    void track(ConnectionSlot &slot, std::weak_ptr<OpenConnection> connection);
    // Counts the slot's connection as a WebSocket from now on: false when its address holds
    // its cap of them, or its /48 or the total is reached and no address there (for the
    // total: no /48) holds more than one beyond this one's. Where one does, the oldest
    // WebSocket of the one holding most is closed to make room.
    bool admitSocket(const ConnectionSlot &slot);

    // Runs on the I/O thread.
    void startDrain(std::chrono::milliseconds grace, std::function<void()> done);
    void abortAll();

private:
    friend class ConnectionSlot;
    using Counts = std::map<boost::asio::ip::address, int>;
    struct Tracked
    {
        std::weak_ptr<OpenConnection> connection;
        boost::asio::ip::address network;
        boost::asio::ip::address site;
        bool socket = false;
    };
    // Where a cap was reached: one address, one /48, or the whole.
    struct Scope
    {
        const boost::asio::ip::address *network = nullptr;
        const boost::asio::ip::address *site = nullptr;
        bool holds(const Tracked &tracked) const;
    };

    void leave(quint64 id);
    // Takes a connection out of the counts; false when it was out already.
    bool forget(quint64 id);
    std::shared_ptr<OpenConnection> closeStalled(Scope scope);
    std::shared_ptr<OpenConnection> closeOldestSocket(Scope scope, const Tracked &newcomer);
    std::shared_ptr<OpenConnection> closeTracked(quint64 id,
                                                 std::shared_ptr<OpenConnection> connection);
    static int countOf(const Counts &counts, const boost::asio::ip::address &network);
    void finishDrain();

    std::mutex m_mutex;
    Counts m_perPeer;
    Counts m_perSite;
    Counts m_socketsPerPeer;
    Counts m_socketsPerSite;
    std::map<quint64, Tracked> m_connections;
    quint64 m_nextId = 1;
    int m_open = 0;
    int m_sockets = 0;
    bool m_draining = false;
    std::function<void()> m_drained;
    std::unique_ptr<boost::asio::steady_timer> m_grace;
};

// One accepted connection's place in the counts, given back when it goes.
class ConnectionSlot
{
public:
    ConnectionSlot(std::shared_ptr<ListenerCore> core, quint64 id, boost::asio::ip::address peer);
    ConnectionSlot(const ConnectionSlot &) = delete;
    ConnectionSlot &operator=(const ConnectionSlot &) = delete;
    ~ConnectionSlot();

    ListenerCore &core() const { return *m_core; }
    quint64 id() const { return m_id; }
    const boost::asio::ip::address &peer() const { return m_peer; }

private:
    std::shared_ptr<ListenerCore> m_core;
    quint64 m_id;
    boost::asio::ip::address m_peer;
};

// Serves one connection's requests one at a time, until it closes or upgrades to the
// WebSocket.
class HttpSession : public OpenConnection, public std::enable_shared_from_this<HttpSession>
{
public:
    HttpSession(boost::asio::ip::tcp::socket socket, std::unique_ptr<ConnectionSlot> slot);
    ~HttpSession() override;

    void start();
    void drainNow() override;
    void abort() override;
    std::optional<std::chrono::steady_clock::duration>
    stalledFor(std::chrono::steady_clock::time_point now) override;

private:
    enum class State { WaitingForRequest, ReadingHead, ReadingBody, Serving, Writing, Closing };
    // Body: a body without a bearer, within the head time; Pace: one with a bearer.
    enum class Expiry { None, Idle, Head, Body, Pace, Write, Linger };
    using Parser = boost::beast::http::request_parser<ByteArrayBody>;

    ListenerCore &core() const { return m_slot->core(); }
    void arm(std::chrono::steady_clock::duration after, Expiry why);
    void disarm();
    // A body (Pace) or an answer (Write) must move each MiB within the time per MiB of the
    // one before; a body must also not stall.
    void startPace(Expiry why);
    void keepPace(qint64 bytesDone);
    std::chrono::steady_clock::time_point paceDue(Expiry why) const;
    // The bytes the kernel holds of the socket's output by the ioctl request (SIOCOUTQ: not yet
    // acknowledged, SIOCOUTQNSD: not yet sent), or none when it cannot tell.
    std::optional<int> kernelHolds(unsigned long request);
    // What the peer has taken of what was written: the kernel's unsent bytes are not.
    qint64 takenOf(qint64 written);
    // Counts what the peer has taken of the answer since last looked at.
    void noteTaken();
    // An answer's pace is kept by what the peer has taken of it.
    void keepPaceWithTaken();

    void nextRequest();
    void readHead();
    void awaitHeadStart();
    void skipBlankLineAndReadHead();
    void headRead(boost::beast::error_code error);
    void admit();
    void admitted(std::optional<ServerAccount> account, bool failed);
    void readBody();
    void bodyRead(boost::beast::error_code error);
    void serve();
    void serveNow();
    // Whether the peer has closed or reset the connection; safe from a worker.
    bool peerGone();
    // Sets a large answer's body aside in a spool file; safe from any thread.
    std::shared_ptr<SpoolFile> spoolOf(HttpAnswer &answer) const;
    void answer(HttpAnswer answer, bool close, std::shared_ptr<SpoolFile> spool);
    // Moves what a body holds in memory past its share of it to the spool: false on a failure.
    bool spillBody(bool whole);
    void writeSome();
    void wroteSome(boost::beast::error_code error, std::size_t bytes);
    // Once the answer is written, the next request waits until the kernel has sent it all,
    // looking again after the given time, which grows.
    void awaitSent(std::chrono::milliseconds again);
    void written(boost::beast::error_code error);
    void refuse(HttpStatus status, const char *message);
    void refuseBusy();
    void linger();
    void dropInput();
    void upgrade(ServerAccount account);
    void close();

    boost::asio::ip::tcp::socket m_socket;
    // Held while the socket is closed, and while a worker looks at it.
    std::mutex m_socketGuard;
    std::unique_ptr<ConnectionSlot> m_slot;
    QHostAddress m_peer;
    BudgetClaim m_bodyClaim;
    BudgetClaim m_answerClaim;
    boost::asio::steady_timer m_timer;
    boost::asio::steady_timer m_sentCheck;
    quint64 m_timerRound = 0;
    Expiry m_armedFor = Expiry::None;
    Expiry m_expired = Expiry::None;
    State m_state = State::ReadingHead;
    boost::beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    const Routes::Route *m_route = nullptr;
    HttpRequest m_request;
    std::chrono::steady_clock::time_point m_paceStart;
    std::chrono::steady_clock::time_point m_lastProgress;
    ProgressMeter m_progress;
    // What had arrived of the body, and what the peer had taken of the answer, when last
    // looked at.
    qint64 m_bodySeen = 0;
    qint64 m_takenSeen = 0;
    qint64 m_paceMiB = 0;
    WorkerTurns::Turn m_turn;
    qint64 m_written = 0;
    bool m_largeExchange = false;
    bool m_closeAfter = false;
    bool m_headOnly = false;
    bool m_draining = false;
    QByteArray m_head;
    // The answer's body, or the part of its spool from m_windowAt on.
    QByteArray m_body;
    std::shared_ptr<SpoolFile> m_answerSpool;
    qint64 m_windowAt = 0;
    qint64 m_bodySize = 0;
    // The request body's bytes past what it holds in memory.
    std::unique_ptr<SpoolFile> m_bodySpool;
    std::array<char, 4096> m_scratch{};
};

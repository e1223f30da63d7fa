#pragma once

// Boost.Beast stays in this header and the listener's sources: nothing else includes it.

#include "server/net/HttpListener.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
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

    // Body bytes held across every connection: false when these would pass the cap.
    bool reserve(qint64 bytes);
    void release(qint64 bytes);

    // A slot for a new connection from the peer, or nothing when a cap is reached or the
    // listener drains.
    std::unique_ptr<ConnectionSlot> admit(const boost::asio::ip::address &peer);
    void track(ConnectionSlot &slot, std::weak_ptr<OpenConnection> connection);

    // Runs on the I/O thread.
    void startDrain(std::chrono::milliseconds grace, std::function<void()> done);
    void abortAll();

private:
    friend class ConnectionSlot;
    void leave(quint64 id, const boost::asio::ip::address &peer);
    void finishDrain();

    std::mutex m_mutex;
    std::atomic<qint64> m_buffered = 0;
    std::map<boost::asio::ip::address, int> m_perPeer;
    std::map<quint64, std::weak_ptr<OpenConnection>> m_connections;
    quint64 m_nextId = 1;
    int m_open = 0;
    bool m_draining = false;
    std::function<void()> m_drained;
    std::unique_ptr<boost::asio::steady_timer> m_grace;
};

// One accepted connection's place in the counts, given back when it goes.
class ConnectionSlot
{
public:
    ConnectionSlot(std::shared_ptr<ListenerCore> core, quint64 id, boost::asio::ip::address peer);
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

private:
    enum class State { WaitingForRequest, ReadingHead, ReadingBody, Serving, Writing, Closing };
    enum class Expiry { None, Idle, Head, Body, Write, Linger };
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    ListenerCore &core() const { return m_slot->core(); }
    void arm(std::chrono::steady_clock::duration after, Expiry why);
    void disarm();

    void nextRequest();
    void readHead();
    void headRead(boost::beast::error_code error);
    void admit();
    void admitted(std::optional<ServerAccount> account, bool failed);
    void readBody();
    void bodyRead(boost::beast::error_code error);
    void serve();
    void answer(HttpAnswer answer, bool close);
    void written(boost::beast::error_code error);
    void refuse(HttpStatus status, const char *message);
    void linger();
    void dropInput();
    void upgrade(ServerAccount account);
    void close();

    boost::asio::ip::tcp::socket m_socket;
    std::unique_ptr<ConnectionSlot> m_slot;
    boost::asio::steady_timer m_timer;
    quint64 m_timerRound = 0;
    Expiry m_armedFor = Expiry::None;
    Expiry m_expired = Expiry::None;
    State m_state = State::ReadingHead;
    boost::beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    const Routes::Route *m_route = nullptr;
    HttpRequest m_request;
    qint64 m_reserved = 0;
    std::chrono::steady_clock::time_point m_bodyStart;
    qint64 m_bodyAllowanceMiB = 0;
    bool m_closeAfter = false;
    bool m_headOnly = false;
    bool m_draining = false;
    QByteArray m_head;
    QByteArray m_body;
    std::array<char, 4096> m_scratch{};
};

/*
 * Keeps one WebSocket open at a time under a shared running flag. listen() loops over
 * connection(), sleeping a doubling back-off after each end. connection() builds the socket, wires
 * its signals and waits on a promise that only ever ends by failing. Once connected, keepAlive()
 * pings on a timer, and received() turns text messages that carry a notice word into the callback.
 * stop() sets the current flag false, so a later start() makes a fresh flag, and any coroutine
 * still holding the old one ends at its next check.
 */
#include "sync/ChangeListener.h"

#include "base/Log.h"
#include "sync/SyncErrorText.h"

#include <QWebSocket>

#include <stdexcept>

namespace {

// The exception an ended connection settles its promise with; listen() only logs its text.
class ConnectionLost : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

ChangeListener::ChangeListener(const APIClient &api, Clock &clock, EnsureSession ensureSession,
                               std::function<void()> onNotice, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock)
    , m_ensureSession(std::move(ensureSession))
    , m_onNotice(std::move(onNotice))
{}

ChangeListener::~ChangeListener()
{
    stop();
}

void ChangeListener::start()
{
    if (*m_running)
        return;
    // This is a new flag rather than the old one set true again. Coroutines of the previous run
    // still hold the old flag, which stop() left false, so they end instead of running alongside
    // the new ones.
    m_running = std::make_shared<bool>(true);
    listen();
}

void ChangeListener::stop()
{
    *m_running = false;
    // Closing the socket leads to its disconnected signal, which fails the pending connection();
    // listen() then finds its flag false and returns.
    if (m_socket)
        m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

void ChangeListener::reconnect()
{
    if (!*m_running)
        return;
    // start() returns early only while the flag is true, and stop() has just made it false, so a
    // new flag and a new listen() run follow at once.
    stop();
    start();
}

Task<void> ChangeListener::listen()
{
    // This copy keeps the flag of this run; m_running may already have been replaced when a
    // co_await resumes.
    const std::shared_ptr<bool> running = m_running;
    m_backoff = firstBackoff;
    while (*running) {
        try {
            co_await connection();
        } catch (...) {
            if (!*running)
                co_return;
            qCInfo(Log::sync, "socket: %s",
                   qPrintable(SyncErrorText::describe(std::current_exception())));
        }
        // The waits after successive failures run 2, 4, 8, 16, 32, 64 s, then 120 s: 2 × 64 = 128
        // is capped at longestBackoff. A message received meanwhile resets it to 2 s.
        co_await m_clock.sleep(m_backoff);
        if (!*running)
            co_return;
        m_backoff = std::min(m_backoff * 2, longestBackoff);
    }
}

// Returns, by throwing, when the connection could not be made or has ended.
Task<void> ChangeListener::connection()
{
    const std::shared_ptr<bool> running = m_running;
    // Making the session may take a while; a stop during that wait ends the call quietly instead
    // of opening a socket.
    co_await m_ensureSession();
    if (!*running)
        co_return;
    const QNetworkRequest request = m_api.socketRequest();

    // The promise never gets a result: finish always sets an exception, so awaiting its future can
    // only end by throwing.
    auto ended = std::make_shared<QPromise<void>>();
    ended->start();
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    auto open = std::make_shared<bool>(true);
    // Both disconnected and error can fire for one ending. open lets only the first of them settle
    // the promise, and keepAlive() reads the same flag to stop pinging.
    const auto finish = [ended, open, socket] {
        if (!*open)
            return;
        *open = false;
        // UnknownSocketError means the socket recorded no error, so an ordinary close reads as
        // "closed".
        ended->setException(std::make_exception_ptr(
            ConnectionLost(socket->error() == QAbstractSocket::UnknownSocketError
                               ? QStringLiteral("closed").toStdString()
                               : socket->errorString().toStdString())));
        ended->finish();
    };
    connect(socket, &QWebSocket::disconnected, this, finish);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, finish);
    connect(socket, &QWebSocket::connected, this,
            [this, socket, open] { keepAlive(socket, open); });
    // A socket being closed may still deliver what its old account was sent: none of it
    // counts once the listener has moved on.
    connect(socket, &QWebSocket::textMessageReceived, this, [this, running](const QString &text) {
        if (*running)
            received(text);
    });
    // A binary message resets the back-off but is not a notice.
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, running] {
        if (*running)
            m_backoff = firstBackoff;
    });
    socket->open(request);

    try {
        co_await ended->future();
    } catch (...) {
        // m_socket is cleared only if a later connection has not already replaced it. The socket
        // is deleted later rather than now because this may run from within one of its own
        // signals.
        if (m_socket == socket)
            m_socket = nullptr;
        socket->deleteLater();
        // The failure is rethrown so that listen() logs it and backs off.
        throw;
    }
}

// Pings while the connection is open; a ping left unanswered drops it.
Task<void> ChangeListener::keepAlive(QWebSocket *socket, std::shared_ptr<bool> open)
{
    auto answered = std::make_shared<bool>(false);
    // The pong handler's context is the socket, so the handler goes away with it.
    connect(socket, &QWebSocket::pong, socket, [answered] { *answered = true; });
    while (*open) {
        co_await m_clock.sleep(pingInterval);
        if (!*open)
            co_return;
        *answered = false;
        socket->ping();
        co_await m_clock.sleep(pongDeadline);
        if (*open && !*answered)
            socket->abort();
    }
}

void ChangeListener::received(const QString &text)
{
    // Any text message, notice or not, resets the back-off.
    m_backoff = firstBackoff;
    // This is a plain substring search for the quoted words in the raw text, without parsing it;
    // the first match fires the callback once.
    for (const char *notice : {"\"changed\"", "\"hello\"", "\"install\""}) {
        if (text.contains(QLatin1String(notice))) {
            m_onNotice();
            return;
        }
    }
}

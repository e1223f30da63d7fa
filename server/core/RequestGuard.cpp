/*
 * Runs a QTcpServer that admits connections under a total limit and a per-address limit, and hangs
 * a Watch on each socket. The Watch peeks at the bytes before the HTTP layer reads them and
 * follows each request's framing: head, Content-Length body, or chunks and trailer. On a malformed
 * or unauthorized head, a body over the route's cap, or a timeout, the Watch answers itself with a
 * closing error and drops further input. The guard keeps the set of watches and the per-peer
 * counts, which each Watch's destructor updates through forget(). drain() stops accepting, lets
 * busy connections finish, and calls its callback once when they are gone or the grace time ends.
 */
#include "server/core/RequestGuard.h"

#include "server/core/Routes.h"
#include "server/core/ServerLog.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>

#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr qint64 MiB = 1024 * 1024;
// Descriptors kept back from connections: the database, diagnostics, outgoing fetches.
constexpr rlim_t reservedDescriptors = 64;
// After an answer of its own the guard keeps draining input this long, so that the peer
// reads the answer instead of a reset.
constexpr auto lingerTime = 2s;
// After a failed accept, accepting resumes after this delay unless the guard is draining.
constexpr auto acceptRetry = 1s;

// What the guard needs from a request head.
struct Head
{
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QString path;
    bool http10 = false;
    // Optional so that readField() can tell a second Content-Length from a first one.
    std::optional<qint64> contentLength;
    bool chunked = false;
    bool bearer = false;
    bool close = false;
    bool keepAlive = false;
    bool connectionUpgrade = false;
    bool upgradeField = false;

    // As the HTTP layer's parser decides it: both fields are needed.
    bool upgrade() const { return connectionUpgrade && upgradeField; }
    // With no Content-Length the body counts as empty.
    qint64 bodyLength() const { return contentLength.value_or(0); }
};

QHttpServerRequest::Method methodOf(const QByteArray &name)
{
    using Method = QHttpServerRequest::Method;
    // Unknown methods still parse; the route lookup decides what they reach.
    static const QHash<QByteArray, Method> methods{
        {"GET", Method::Get},     {"PUT", Method::Put},         {"DELETE", Method::Delete},
        {"POST", Method::Post},   {"HEAD", Method::Head},       {"OPTIONS", Method::Options},
        {"PATCH", Method::Patch}, {"CONNECT", Method::Connect}, {"TRACE", Method::Trace}};
    return methods.value(name, Method::Unknown);
}

std::optional<qint64> digits(const QByteArray &text, int maxDigits, int base)
{
    // The digit limits keep the value within qint64: 18 decimal digits, or 15 hex digits (60
    // bits).
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 number = 0;
    for (const char c : text) {
        // A byte that is no digit maps to base and is refused. So "1a" is 26 in base 16 but
        // refused in base 10, where a gives 10 and 10 is not below 10.
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : base;
        if (digit >= base)
            return std::nullopt;
        number = number * base + digit;
    }
    return number;
}

bool readField(Head &head, const QByteArray &name, const QByteArray &value)
{
    // Where the guard and the HTTP layer could frame a body differently, the request is
    // refused: a second length, a length with chunks, an encoding other than chunked.
    if (name == "content-length") {
        if (head.contentLength)
            return false;
        head.contentLength = digits(value, 18, 10);
        if (!head.contentLength)
            return false;
    } else if (name == "transfer-encoding") {
        if (value.toLower() != "chunked")
            return false;
        head.chunked = true;
    } else if (name == "authorization") {
        // "Bearer abc" counts as a bearer token; "Bearer " alone, or one followed only by spaces,
        // does not.
        head.bearer = value.size() > 7 && value.left(7).toLower() == "bearer " &&
                      !value.mid(7).trimmed().isEmpty();
    } else if (name == "connection") {
        // Options are compared in lower case, and the flags accumulate across repeated Connection
        // fields.
        for (const QByteArray &option : value.toLower().split(',')) {
            head.close = head.close || option.trimmed() == "close";
            head.keepAlive = head.keepAlive || option.trimmed() == "keep-alive";
            head.connectionUpgrade = head.connectionUpgrade || option.trimmed() == "upgrade";
        }
    } else if (name == "upgrade") {
        head.upgradeField = true;
    }
    return true;
}

// The head of a request (request line and header lines, each ending in LF or CRLF), or
// nothing when it is malformed.
std::optional<Head> parseHead(const QByteArray &bytes)
{
    // split always yields at least one element, so lines.first() exists even for empty input.
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> request = lines.first().split(' ');
    if (request.size() != 3 || request[0].isEmpty() || request[1].isEmpty())
        return std::nullopt;
    Head head;
    head.method = methodOf(request[0]);
    // Only the decoded path is kept, without the query, for the route lookup.
    head.path = QUrl::fromEncoded(request[1]).path();
    head.http10 = request[2] == "HTTP/1.0";
    if (!head.http10 && request[2] != "HTTP/1.1")
        return std::nullopt;
    // Reading stops at the first empty line, which ends the head.
    for (qsizetype at = 1; at < lines.size() && !lines[at].isEmpty(); ++at) {
        const QByteArray &line = lines[at];
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).toLower();
        // A missing colon (-1) or an empty name (0) is refused, as is whitespace in the name.
        if (colon <= 0 || name.contains(' ') || name.contains('\t') ||
            !readField(head, name, line.mid(colon + 1).trimmed()))
            return std::nullopt;
    }
    if (head.chunked && head.contentLength)
        return std::nullopt;
    return head;
}

QByteArray answer(int status, const char *reason, const char *message)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("error"), QLatin1String(message)}})
            .toJson(QJsonDocument::Compact);
    // Every answer of the guard's own ends the connection.
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QHostAddress peerOf(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // When the peer cannot be read, the null address is returned, and all such connections count
    // as one peer.
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    const QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4) : peer;
}

// The connections the descriptor limit allows, after raising the soft limit towards the
// hard one if the wanted number does not fit.
int connectionsAllowed(int wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return wanted;
    const rlim_t needed = rlim_t(wanted) + reservedDescriptors;
    // For example, with 1000 wanted, needed is 1064; a soft limit of 1024 with a hard limit of
    // 4096 is raised to 1064 and all 1000 are allowed.
    if (limit.rlim_cur < needed && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min(needed, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur >= needed)
        return wanted;
    // With both limits at 1024, 960 are allowed; a soft limit of 64 or less still allows one
    // connection.
    const int allowed =
        int(std::max<rlim_t>(limit.rlim_cur, reservedDescriptors + 1) - reservedDescriptors);
    qCInfo(serverLog, "at most %d connections: the descriptor limit is %llu", allowed,
           static_cast<unsigned long long>(limit.rlim_cur));
    return allowed;
}

} // namespace

// One accepted connection, followed request by request through the bytes the HTTP layer
// has not read yet (it reads after this, on the same signal). A child of its socket.
class RequestGuard::Watch : public QObject
{
public:
    // As a child of its socket, the Watch is deleted with it. The limits are copied, and the head
    // timer starts at once, so even a silent peer times out.
    Watch(RequestGuard &guard, QTcpSocket *socket, QHostAddress peer)
        : QObject(socket)
        , m_guard(&guard)
        , m_socket(socket)
        , m_peer(std::move(peer))
        , m_limits(guard.m_limits)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Watch::expired);
        connect(socket, &QTcpSocket::readyRead, this, &Watch::read);
        connect(socket, &QTcpSocket::bytesWritten, this, &Watch::written);
        connect(socket, &QTcpSocket::disconnected, this, &Watch::disconnected);
        start(Timer::Head, m_limits.headTimeout);
    }

    ~Watch() override
    {
        // Tells the guard unless the guard detached it while being destroyed first.
        if (m_guard)
            m_guard->forget(this);
    }

    const QHostAddress &peer() const { return m_peer; }
    void detach() { m_guard = nullptr; }

    // Closes now unless a request is on its way in or waits for its answer.
    void drain()
    {
        m_draining = true;
        // Only a connection between requests with no answer due is closed here; others close when
        // their answer is written.
        if (m_phase == Phase::Head && m_answersDue == 0)
            m_socket->disconnectFromHost();
    }

private:
    // Where the current request's framing stands; Done, Upgraded and Closing end the scanning.
    enum class Phase {
        Head,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
        Done,
        Upgraded,
        Closing
    };
    // Which timeout is running, so expired() knows how to react.
    enum class Timer { Head, Idle, Body, Linger };

    // True only between requests: no head begun and every answer written.
    bool waitsForRequest() const
    {
        return m_phase == Phase::Head && m_head.isEmpty() && m_answersDue == 0;
    }

    void start(Timer timer, std::chrono::milliseconds interval)
    {
        m_timerFor = timer;
        // A negative interval, possible from countBody(), fires at once.
        m_timer.start(std::max(interval, 0ms));
    }

    void read()
    {
        switch (m_phase) {
        case Phase::Upgraded:
            return;
        case Phase::Done:
        case Phase::Closing:
            drop();
            return;
        default:
            // peek leaves the bytes in place for the HTTP layer, which reads them after this
            // handler on the same signal.
            scan(m_socket->peek(m_socket->bytesAvailable()));
        }
    }

    void scan(const QByteArray &data)
    {
        qsizetype at = 0;
        // Each scanner returns where it stopped and may change the phase, so a head and its body
        // in one buffer are both handled in one pass.
        while (at < data.size()) {
            switch (m_phase) {
            case Phase::Head:
                at = scanHead(data, at);
                break;
            case Phase::Body:
            case Phase::ChunkData:
                at = scanBody(data, at);
                break;
            case Phase::ChunkSize:
            case Phase::ChunkEnd:
            case Phase::Trailer:
                at = scanLine(data, at);
                break;
            case Phase::Done:
            case Phase::Upgraded:
            case Phase::Closing:
                return;
            }
        }
    }

    qsizetype scanHead(const QByteArray &data, qsizetype at)
    {
        // An empty m_head means no request has begun.
        if (m_head.isEmpty()) {
            // Blank lines before a request are allowed.
            while (at < data.size() && (data[at] == '\r' || data[at] == '\n'))
                ++at;
            if (at == data.size())
                return at;
            // The head timer restarts when a new request begins, unless it is already running;
            // this replaces the idle timer.
            if (m_timerFor != Timer::Head || !m_timer.isActive())
                start(Timer::Head, m_limits.headTimeout);
        }
        const qsizetype newline = data.indexOf('\n', at);
        const qsizetype end = newline < 0 ? data.size() : newline + 1;
        // Bytes are taken up to and including the newline, so a head ending in a blank line, in LF
        // or CRLF form, is detected.
        m_head.append(data.constData() + at, end - at);
        if (m_head.size() > maxHeadBytes) {
            refuse(431, "Request Header Fields Too Large", "request head too large");
            return data.size();
        }
        if (newline >= 0 && (m_head.endsWith("\n\n") || m_head.endsWith("\n\r\n")))
            headComplete();
        return end;
    }

    qsizetype scanBody(const QByteArray &data, qsizetype at)
    {
        // At most the bytes still due are taken: with 10 left and 25 available, 10 are taken and
        // the other 15 are scanned in the next phase.
        const qsizetype taken = qsizetype(std::min<qint64>(m_left, data.size() - at));
        m_left -= taken;
        countBody(taken);
        if (m_left == 0) {
            if (m_phase == Phase::Body)
                requestComplete();
            else
                m_phase = Phase::ChunkEnd;
        }
        return at + taken;
    }

    qsizetype scanLine(const QByteArray &data, qsizetype at)
    {
        const qsizetype newline = data.indexOf('\n', at);
        const qsizetype end = newline < 0 ? data.size() : newline + 1;
        m_line.append(data.constData() + at, end - at);
        // m_lineBytes is reset only in startBody(), so the total of all chunk-size, chunk-end and
        // trailer lines of one body is bounded.
        m_lineBytes += end - at;
        if (m_lineBytes > maxHeadBytes) {
            refuse(431, "Request Header Fields Too Large", "chunk framing too large");
            return data.size();
        }
        if (newline >= 0) {
            const QByteArray line = m_line.trimmed();
            m_line.clear();
            chunkLine(line);
        }
        return end;
    }

    void chunkLine(const QByteArray &line)
    {
        switch (m_phase) {
        case Phase::ChunkSize: {
            // Chunk extensions after a semicolon are ignored.
            const qsizetype extension = line.indexOf(';');
            const std::optional<qint64> size =
                digits(line.left(extension < 0 ? line.size() : extension).trimmed(), 15, 16);
            if (!size) {
                refuse(400, "Bad Request", "malformed chunk");
            } else if (*size == 0) {
                m_phase = Phase::Trailer;
            } else if (m_received + *size > m_cap) {
                refuse(413, "Payload Too Large", "body too large");
            } else {
                m_left = *size;
                m_phase = Phase::ChunkData;
            }
            return;
        }
        // The line after each chunk's data must be empty.
        case Phase::ChunkEnd:
            if (line.isEmpty())
                m_phase = Phase::ChunkSize;
            else
                refuse(400, "Bad Request", "malformed chunk");
            return;
        default:
            // Trailer lines are ignored until the empty line that ends the request.
            if (line.isEmpty())
                requestComplete();
        }
    }

    void headComplete()
    {
        const std::optional<Head> head = parseHead(m_head);
        m_head.clear();
        if (!head) {
            refuse(400, "Bad Request", "malformed request");
            return;
        }
        // An unknown route gets a cap of 0, so it may carry no body; the HTTP layer answers it.
        const Routes::Route *route = Routes::find(head->method, head->path);
        if (route && route->bearer && !head->bearer) {
            refuse(401, "Unauthorized", "unauthorized");
            return;
        }
        m_cap = route ? route->bodyCap : 0;
        // A chunked body needs a route with a non-zero cap; a declared length is checked before
        // any body byte arrives.
        if (head->chunked ? m_cap == 0 : head->bodyLength() > m_cap) {
            refuse(413, "Payload Too Large", "body too large");
            return;
        }
        // HTTP/1.1 keeps the connection unless asked to close; HTTP/1.0 closes unless asked to
        // keep it alive.
        m_closeAfter = head->close || (head->http10 && !head->keepAlive);
        if (head->upgrade()) {
            // The HTTP layer hands the socket to its WebSocket server, or refuses and closes.
            m_phase = Phase::Upgraded;
            m_timer.stop();
        } else if (head->chunked) {
            startBody(Phase::ChunkSize);
        } else if (head->bodyLength() > 0) {
            m_left = head->bodyLength();
            startBody(Phase::Body);
        } else {
            requestComplete();
        }
    }

    void startBody(Phase phase)
    {
        m_phase = phase;
        m_received = 0;
        m_lineBytes = 0;
        // The first MiB's time is granted up front.
        m_allowanceMiB = 1;
        m_bodyClock.start();
        start(Timer::Body, m_limits.bodyTimePerMiB);
    }

    // Each MiB received earns the body another period of time.
    void countBody(qint64 bytes)
    {
        m_received += bytes;
        const qint64 earned = 1 + m_received / MiB;
        if (earned <= m_allowanceMiB)
            return;
        m_allowanceMiB = earned;
        // With 10 s per MiB and 2.5 MiB received after 12 s, earned is 3, and the timer is set to
        // 30 s − 12 s = 18 s.
        start(Timer::Body,
              m_limits.bodyTimePerMiB * earned - std::chrono::milliseconds(m_bodyClock.elapsed()));
    }

    void requestComplete()
    {
        // Counts requests handed to the HTTP layer and not yet answered; pipelined requests can
        // add several, and no timer runs while they wait.
        ++m_answersDue;
        m_phase = m_closeAfter || m_draining ? Phase::Done : Phase::Head;
        m_timer.stop();
    }

    void written()
    {
        // Only an empty write buffer counts as an answer sent.
        if (m_socket->bytesToWrite() > 0)
            return;
        if (m_phase == Phase::Closing) {
            // The guard's own answer has been flushed, so the connection now closes gently.
            linger();
            return;
        }
        if (m_answersDue == 0 || m_phase == Phase::Upgraded)
            return;
        // An empty write buffer clears every due answer.
        m_answersDue = 0;
        if (m_phase == Phase::Done || (m_draining && waitsForRequest()))
            m_socket->disconnectFromHost();
        else if (waitsForRequest())
            start(Timer::Idle, m_limits.idleTimeout);
    }

    void expired()
    {
        switch (m_timerFor) {
        case Timer::Head:
            refuse(408, "Request Timeout", "request head too slow");
            return;
        case Timer::Body:
            refuse(408, "Request Timeout", "request body too slow");
            return;
        case Timer::Idle:
            m_socket->disconnectFromHost();
            return;
        case Timer::Linger:
            m_socket->abort();
            return;
        }
    }

    // Drops the input not read yet. The HTTP layer reads within a transaction that keeps
    // every byte since the request began; it is ended too, or dropped input would pile up.
    void drop()
    {
        // Committing ends the HTTP layer's transaction before the skip.
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        m_socket->skip(m_socket->bytesAvailable());
    }

    // Answers on the guard's behalf and ends the connection; the HTTP layer reads no more,
    // and what the peer sends from now on is dropped unread.
    void refuse(int status, const char *reason, const char *message)
    {
        drop();
        // Every receiver of readyRead is cut, the HTTP layer included, then only this one is
        // reconnected, so later input reaches read() and is dropped in Closing.
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        connect(m_socket, &QTcpSocket::readyRead, this, &Watch::read);
        m_phase = Phase::Closing;
        m_timer.stop();
        m_socket->write(answer(status, reason, message));
    }

    void linger()
    {
        // Starts only once, even if bytesWritten fires again.
        if (m_timerFor == Timer::Linger && m_timer.isActive())
            return;
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        start(Timer::Linger, lingerTime);
    }

    void disconnected()
    {
        m_timer.stop();
        // A socket the WebSocket layer took is its own to delete.
        if (m_phase != Phase::Upgraded)
            m_socket->deleteLater();
    }

    RequestGuard *m_guard;
    QTcpSocket *m_socket;
    QHostAddress m_peer;
    // A copy taken at accept time, unaffected by later changes to the guard's limits.
    const Limits m_limits;
    QTimer m_timer;
    Timer m_timerFor = Timer::Head;
    Phase m_phase = Phase::Head;
    QByteArray m_head;
    QByteArray m_line;
    qint64 m_lineBytes = 0;
    qint64 m_left = 0;
    qint64 m_cap = 0;
    qint64 m_received = 0;
    qint64 m_allowanceMiB = 0;
    QElapsedTimer m_bodyClock;
    // Answers owed to requests the HTTP layer has received.
    int m_answersDue = 0;
    bool m_closeAfter = false;
    bool m_draining = false;
};

RequestGuard::RequestGuard(const Limits &limits, QObject *parent)
    : QTcpServer(parent)
    , m_limits(limits)
{
    // The connection limit is lowered to what the descriptor limit allows.
    m_limits.maxConnections = connectionsAllowed(limits.maxConnections);
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, &RequestGuard::finishDrain);
    // Accepting pauses on a failure such as running out of descriptors; it must resume.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        qCWarning(serverLog, "accepting a connection failed: %s", qPrintable(errorString()));
        QTimer::singleShot(acceptRetry, this, [this] {
            if (!m_draining)
                resumeAccepting();
        });
    });
}

RequestGuard::~RequestGuard()
{
    // Detached watches skip forget() when their sockets are destroyed later, so they never reach
    // the destroyed guard.
    for (Watch *watch : std::as_const(m_watches))
        watch->detach();
}

void RequestGuard::drain(std::chrono::milliseconds grace, std::function<void()> done)
{
    m_draining = true;
    m_drained = std::move(done);
    // Closing the server stops new connections; incomingConnection() also refuses while draining.
    close();
    // Iterates a copy, so changes to m_watches do not disturb the loop.
    for (Watch *watch : QSet<Watch *>(m_watches))
        watch->drain();
    // With no connections, done runs at once; otherwise the grace timer runs it even if some
    // connections remain.
    if (m_watches.isEmpty())
        finishDrain();
    else
        m_grace.start(grace);
}

void RequestGuard::incomingConnection(qintptr descriptor)
{
    const QHostAddress peer = peerOf(descriptor);
    // Refused connections are closed at the descriptor with no answer; the per-peer count is kept
    // by the exact address.
    if (m_draining || m_watches.size() >= m_limits.maxConnections ||
        m_perPeer.value(peer) >= m_limits.maxPeerConnections) {
        ::close(int(descriptor));
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    // The Watch connects to readyRead before the HTTP layer takes the socket, so it sees each byte
    // before the HTTP layer reads it.
    m_watches.insert(new Watch(*this, socket, peer));
    ++m_perPeer[peer];
    addPendingConnection(socket);
}

void RequestGuard::forget(Watch *watch)
{
    m_watches.remove(watch);
    const auto count = m_perPeer.find(watch->peer());
    // A peer's entry is removed when its count reaches zero, so the map holds only peers with open
    // connections.
    if (count != m_perPeer.end() && --*count == 0)
        m_perPeer.erase(count);
    if (m_draining && m_watches.isEmpty())
        finishDrain();
}

void RequestGuard::finishDrain()
{
    m_grace.stop();
    // exchange empties m_drained, so done runs only once, whether the grace timer or the last
    // forget() comes first.
    if (std::function<void()> done = std::exchange(m_drained, nullptr))
        done();
}

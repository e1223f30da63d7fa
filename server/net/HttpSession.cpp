#include "server/net/HttpSession.h"

#include "server/core/ChangeHub.h"
#include "server/core/PeerNetwork.h"
#include "server/core/ServerLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <linux/sockios.h>
#include <malloc.h>
#include <poll.h>
#include <sys/ioctl.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

using namespace std::chrono_literals;

constexpr qint64 sessionMiB = 1024 * 1024;
// A WebSocket key is a base64 nonce of this many bytes.
constexpr qsizetype webSocketNonceBytes = 16;
// Room for a head and for what a body read brings in at once.
constexpr std::size_t sessionBufferBytes = 64 * 1024;
// A request whose body or answer reaches this size gives the memory its exchange freed back
// to the system once it is over: the allocator would keep it otherwise.
constexpr qint64 largeExchangeBytes = sessionMiB;
// A body above this size makes its request a large one, which waits for the address's
// large turn.
constexpr qint64 smallBodyBytes = 4 * 1024;
// What is read at the start of a head, as much as the parser's first read takes.
constexpr std::size_t headStartBytes = 512;
// After a refusal or a last answer the connection keeps draining input this long, so that
// the peer reads the answer instead of a reset.
constexpr auto sessionLinger = 2s;
// Notices waiting for a WebSocket that does not read them; beyond this it is closed.
constexpr std::size_t maxQueuedNotices = 64;
// How soon, and then how seldom at most, a written answer is looked at again until the kernel
// has sent all of it.
constexpr auto firstSentCheck = 1ms;
constexpr auto slowestSentCheck = 200ms;

HttpMethod methodOfVerb(http::verb verb)
{
    switch (verb) {
    case http::verb::get:
        return HttpMethod::Get;
    case http::verb::post:
        return HttpMethod::Post;
    case http::verb::put:
        return HttpMethod::Put;
    case http::verb::delete_:
        return HttpMethod::Delete;
    case http::verb::head:
        return HttpMethod::Head;
    case http::verb::options:
        return HttpMethod::Options;
    case http::verb::patch:
        return HttpMethod::Patch;
    default:
        return HttpMethod::Unknown;
    }
}

QByteArray bytesOf(beast::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

HttpAnswer refusalAnswer(HttpStatus status, const char *message)
{
    return {status,
            QByteArrayLiteral("application/json"),
            QJsonDocument(QJsonObject{{QStringLiteral("error"), QLatin1String(message)}})
                .toJson(QJsonDocument::Compact),
            {}};
}

HttpAnswer busyAnswer()
{
    HttpAnswer busy = refusalAnswer(HttpStatus::ServiceUnavailable, "busy; try again");
    busy.setHeader("Retry-After", "1");
    return busy;
}

QByteArray headOf(const HttpAnswer &answer, qsizetype bodyLength, bool close)
{
    const auto status = http::status(int(answer.status));
    QByteArray head = "HTTP/1.1 " + QByteArray::number(int(answer.status)) + ' ' +
                      bytesOf(http::obsolete_reason(status)) + "\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
    for (const auto &[name, value] : answer.fields)
        head += name + ": " + value + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    return head + "\r\n";
}

// What the parser's failure to read a head or a body is answered with.
std::pair<HttpStatus, const char *> refusalOf(beast::error_code error)
{
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
        return {HttpStatus::RequestHeaderFieldsTooLarge, "request head too large"};
    if (error == http::error::body_limit)
        return {HttpStatus::PayloadTooLarge, "body too large"};
    return {HttpStatus::BadRequest, "malformed request"};
}

bool isPeerGone(beast::error_code error)
{
    return error == http::error::end_of_stream || error == http::error::partial_message ||
           error == asio::error::eof || error == asio::error::connection_reset ||
           error == asio::error::broken_pipe;
}

// Where a request's framing could be read two ways it is refused: a second length, a
// length with chunks, an encoding other than chunked.
bool hasOneFraming(const http::request_parser<ByteArrayBody>::value_type &request)
{
    const auto lengths = request.count(http::field::content_length);
    const auto encodings = request.count(http::field::transfer_encoding);
    if (lengths > 1 || encodings > 1 || (lengths == 1 && encodings == 1))
        return false;
    return encodings == 0 ||
           beast::iequals(request[http::field::transfer_encoding], beast::string_view("chunked"));
}

// A WebSocket key must be the base64 form of a 16-byte nonce, padding and all.
bool isNonceKey(beast::string_view key)
{
    const QByteArray text = bytesOf(key);
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == webSocketNonceBytes &&
           decoded.decoded.toBase64() == text;
}

} // namespace

// An accepted WebSocket of the change notices. It reads (and drops) what the peer sends, so
// that pings are answered and closes seen, and writes the hub's notices one at a time.
class NoticeSession : public NoticeSocket,
                      public OpenConnection,
                      public std::enable_shared_from_this<NoticeSession>
{
public:
    NoticeSession(tcp::socket socket, std::unique_ptr<ConnectionSlot> slot, QString account)
        : m_socket(std::move(socket))
        , m_slot(std::move(slot))
        , m_account(std::move(account))
    {}

    void start(http::request<ByteArrayBody> request)
    {
        const HttpListener::Limits &limits = m_slot->core().limits;
        websocket::stream_base::timeout timeout{limits.headTimeout, limits.socketTimeout, true};
        m_socket.set_option(timeout);
        m_socket.read_message_max(std::size_t(ChangeHub::maxIncomingBytes));
        m_slot->core().track(*m_slot, weak_from_this());
        m_socket.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error)
                return;
            self->m_open = true;
            self->m_slot->core().service.adopt(self->m_account, self);
            self->read();
        });
    }

    void send(const QByteArray &text) override
    {
        asio::post(m_socket.get_executor(), [self = shared_from_this(), text] {
            if (!self->m_open || self->m_closing)
                return;
            // A peer that does not read its notices is not waited for.
            if (self->m_queue.size() >= maxQueuedNotices) {
                self->abort();
                return;
            }
            self->m_queue.emplace_back(text.toStdString());
            self->writeNext();
        });
    }

    void close(quint16 code, const QByteArray &reason) override
    {
        asio::post(m_socket.get_executor(), [self = shared_from_this(), code, reason] {
            self->closeWith(websocket::close_code(code), reason.toStdString());
        });
    }

    void drainNow() override {}

    std::optional<std::chrono::steady_clock::duration>
    stalledFor(std::chrono::steady_clock::time_point) override
    {
        return std::nullopt;
    }

    void abort() override
    {
        beast::error_code ignored;
        beast::get_lowest_layer(m_socket).set_option(asio::socket_base::linger(true, 0), ignored);
        beast::get_lowest_layer(m_socket).close(ignored);
    }

private:
    void read()
    {
        m_socket.async_read(m_in,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                self->m_in.clear();
                                if (error) {
                                    self->end();
                                    return;
                                }
                                self->read();
                            });
    }

    void writeNext()
    {
        if (m_writing || m_queue.empty())
            return;
        m_writing = true;
        m_socket.text(true);
        m_socket.async_write(asio::buffer(m_queue.front()),
                             [self = shared_from_this()](beast::error_code error, std::size_t) {
                                 self->m_writing = false;
                                 self->m_queue.pop_front();
                                 if (error) {
                                     self->abort();
                                     return;
                                 }
                                 if (!self->m_queue.empty())
                                     self->writeNext();
                                 else if (self->m_closing)
                                     self->sendClose();
                             });
    }

    void closeWith(websocket::close_code code, const std::string &reason)
    {
        if (!m_open || m_closing)
            return;
        // The notices already queued go first.
        m_closing = websocket::close_reason(code, reason);
        if (!m_writing)
            sendClose();
    }

    void sendClose()
    {
        m_socket.async_close(*m_closing, [self = shared_from_this()](beast::error_code error) {
            if (error)
                self->abort();
        });
    }

    void end()
    {
        if (!m_open)
            return;
        m_open = false;
        m_slot->core().service.forget(this);
    }

    websocket::stream<tcp::socket> m_socket;
    std::unique_ptr<ConnectionSlot> m_slot;
    QString m_account;
    beast::flat_buffer m_in;
    std::deque<std::string> m_queue;
    std::optional<websocket::close_reason> m_closing;
    bool m_open = false;
    bool m_writing = false;
};

namespace {

QHostAddress hostAddressOf(const asio::ip::address &address)
{
    return QHostAddress(QString::fromStdString(address.to_string()));
}

} // namespace

HttpSession::HttpSession(tcp::socket socket, std::unique_ptr<ConnectionSlot> slot)
    : m_socket(std::move(socket))
    , m_slot(std::move(slot))
    , m_peer(hostAddressOf(m_slot->peer()))
    , m_bodyClaim(core().bodies, PeerNetwork::of(m_peer).toString(),
                  PeerNetwork::siteOf(m_peer).toString())
    , m_answerClaim(core().answers, PeerNetwork::of(m_peer).toString(),
                    PeerNetwork::siteOf(m_peer).toString())
    , m_timer(m_socket.get_executor())
    , m_sentCheck(m_socket.get_executor())
    , m_buffer(sessionBufferBytes)
    , m_progress(core().limits.progressGrace, core().progressFloorBytes())
{}

HttpSession::~HttpSession() = default;

void HttpSession::start()
{
    core().track(*m_slot, weak_from_this());
    beast::error_code error;
    m_socket.set_option(asio::socket_base::send_buffer_size(HttpListener::sendBufferBytes), error);
    if (error)
        qCWarning(serverLog, "a connection's send buffer stays unbounded: %s",
                  error.message().c_str());
    readHead();
}

std::optional<std::chrono::steady_clock::duration>
HttpSession::stalledFor(std::chrono::steady_clock::time_point now)
{
    switch (m_state) {
    case State::Closing:
        // On its way out: the first to make room.
        return std::chrono::steady_clock::duration::max();
    case State::Serving:
        // Waiting for a worker or on one: the peer owes nothing.
        return std::nullopt;
    case State::Writing:
        noteTaken();
        break;
    case State::WaitingForRequest:
    case State::ReadingHead:
    case State::ReadingBody:
        break;
    }
    return m_progress.stalledFor(now);
}

void HttpSession::drainNow()
{
    m_draining = true;
    const bool idle = m_state == State::WaitingForRequest ||
                      (m_state == State::ReadingHead && m_buffer.size() == 0 &&
                       !(m_parser && m_parser->got_some()));
    if (idle)
        close();
}

void HttpSession::abort()
{
    // Closed with a reset: what the kernel holds unsent for the peer goes at once.
    beast::error_code ignored;
    m_socket.set_option(asio::socket_base::linger(true, 0), ignored);
    close();
}

void HttpSession::arm(std::chrono::steady_clock::duration after, Expiry why)
{
    m_armedFor = why;
    m_expired = Expiry::None;
    m_timer.expires_after(after);
    m_timer.async_wait(
        [self = shared_from_this(), round = ++m_timerRound](beast::error_code error) {
            if (error || round != self->m_timerRound)
                return;
            const Expiry why = self->m_armedFor;
            if (why == Expiry::Pace || why == Expiry::Write) {
                const auto now = std::chrono::steady_clock::now();
                const auto due = self->paceDue(why);
                if (due > now) {
                    self->arm(due - now, why);
                    return;
                }
            }
            self->m_expired = why;
            beast::error_code ignored;
            self->m_socket.cancel(ignored);
        });
}

void HttpSession::disarm()
{
    ++m_timerRound;
    m_timer.cancel();
}

void HttpSession::startPace(Expiry why)
{
    const auto now = std::chrono::steady_clock::now();
    m_paceStart = now;
    m_lastProgress = now;
    m_paceMiB = 0;
    arm(paceDue(why) - now, why);
}

void HttpSession::keepPace(qint64 bytesDone)
{
    // Time is given for each MiB as it goes, never ahead for what went fast before. The
    // deadlines only move later: the timer looks at them again when it fires.
    const auto now = std::chrono::steady_clock::now();
    m_lastProgress = now;
    const qint64 done = bytesDone / sessionMiB;
    if (done > m_paceMiB) {
        m_paceMiB = done;
        m_paceStart = now;
    }
}

void HttpSession::noteTaken()
{
    // The kernel's unsent queue not shrinking: the peer takes nothing.
    const qint64 taken = takenOf(m_written);
    m_progress.moved(std::chrono::steady_clock::now(), taken - m_takenSeen);
    m_takenSeen = std::max(m_takenSeen, taken);
}

void HttpSession::keepPaceWithTaken()
{
    noteTaken();
    keepPace(m_takenSeen);
}

std::chrono::steady_clock::time_point HttpSession::paceDue(Expiry why) const
{
    const auto nextMiB = m_paceStart + core().limits.bodyTimePerMiB;
    if (why == Expiry::Pace)
        return std::min(nextMiB, m_lastProgress + core().limits.stallTimeout);
    return nextMiB;
}

std::optional<int> HttpSession::kernelHolds(unsigned long request)
{
    int bytes = 0;
    if (::ioctl(m_socket.native_handle(), request, &bytes) != 0)
        return std::nullopt;
    return bytes;
}

qint64 HttpSession::takenOf(qint64 written)
{
    const std::optional<int> unsent = kernelHolds(SIOCOUTQ);
    return unsent ? std::max<qint64>(0, written - *unsent) : written;
}

void HttpSession::nextRequest()
{
    if (m_draining) {
        linger();
        return;
    }
    if (m_buffer.size() > 0) {
        readHead();
        return;
    }
    m_state = State::WaitingForRequest;
    m_progress.restart(std::chrono::steady_clock::now());
    arm(core().limits.idleTimeout, Expiry::Idle);
    m_socket.async_wait(tcp::socket::wait_read,
                        [self = shared_from_this()](beast::error_code error) {
                            if (error || self->m_expired == Expiry::Idle) {
                                self->close();
                                return;
                            }
                            self->readHead();
                        });
}

void HttpSession::readHead()
{
    m_state = State::ReadingHead;
    m_progress.restart(std::chrono::steady_clock::now());
    m_bodySeen = 0;
    m_parser.emplace();
    m_parser->header_limit(std::uint32_t(HttpListener::maxHeadBytes));
    // The route's cap is applied once the head is known.
    m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    m_route = nullptr;
    m_request = {};
    m_bodySpool.reset();
    arm(core().limits.headTimeout, Expiry::Head);
    awaitHeadStart();
}

void HttpSession::awaitHeadStart()
{
    if (m_buffer.size() >= 2) {
        skipBlankLineAndReadHead();
        return;
    }
    // Two bytes tell whether a blank line comes first; the parser reads the rest as it
    // would have.
    m_socket.async_read_some(
        m_buffer.prepare(headStartBytes),
        [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
            self->m_buffer.commit(bytes);
            if (error)
                self->headRead(error);
            else
                self->awaitHeadStart();
        });
}

void HttpSession::skipBlankLineAndReadHead()
{
    // One empty line before a request line is let pass, as clients that end a body with an
    // extra line break expect.
    const auto *bytes = static_cast<const char *>(m_buffer.data().data());
    if (bytes[0] == '\r' && bytes[1] == '\n')
        m_buffer.consume(2);
    http::async_read_header(m_socket, m_buffer, *m_parser,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                self->headRead(error);
                            });
}

void HttpSession::headRead(beast::error_code error)
{
    if (m_expired == Expiry::Head) {
        refuse(HttpStatus::RequestTimeout, "request head too slow");
        return;
    }
    disarm();
    if (error) {
        if (isPeerGone(error) || error == asio::error::operation_aborted) {
            close();
            return;
        }
        const auto [status, message] = refusalOf(error);
        refuse(status, message);
        return;
    }
    admit();
}

void HttpSession::admit()
{
    const auto &head = m_parser->get();
    if (!hasOneFraming(head)) {
        refuse(HttpStatus::BadRequest, "malformed request");
        return;
    }
    const QByteArray target = bytesOf(head.target());
    const QUrl url = QUrl::fromEncoded(target);
    m_request.method = methodOfVerb(head.method());
    m_request.path = url.path(QUrl::FullyDecoded);
    m_request.query = QUrlQuery(url);
    for (const auto &field : head)
        m_request.fields.insert(bytesOf(field.name_string()).toLower(), bytesOf(field.value()));
    m_request.peer = m_peer;
    m_route = Routes::find(m_request.method, url.path(QUrl::PrettyDecoded), &m_request.arguments);
    m_closeAfter = !head.keep_alive();
    m_headOnly = m_request.method == HttpMethod::Head;

    const bool chunked = m_parser->chunked();
    const qint64 length = qint64(m_parser->content_length().value_or(0));
    const qint64 cap = m_route ? m_route->bodyCap : 0;
    const QByteArray authorization = m_request.value("authorization");
    const bool bearer = authorization.size() > 7 && authorization.left(7).toLower() == "bearer " &&
                        !authorization.mid(7).trimmed().isEmpty();
    if (m_route && m_route->bearer && !bearer) {
        refuse(HttpStatus::Unauthorized, "unauthorized");
        return;
    }
    if (chunked ? cap == 0 : length > cap) {
        refuse(HttpStatus::PayloadTooLarge, "body too large");
        return;
    }
    if (!m_route || !m_route->bearer) {
        admitted(std::nullopt, false);
        return;
    }
    // One indexed read, on a database connection kept free for this thread, while the body
    // waits in the peer.
    std::optional<ServerAccount> account;
    try {
        account = core().service.bearer(authorization);
    } catch (const std::exception &failure) {
        qCCritical(serverLog, "bearer look-up failed: %s", failure.what());
        admitted(std::nullopt, true);
        return;
    }
    admitted(account, false);
}

void HttpSession::admitted(std::optional<ServerAccount> account, bool failed)
{
    if (failed) {
        refuse(HttpStatus::InternalServerError, "internal error");
        return;
    }
    if (m_route && m_route->bearer && !account) {
        refuse(HttpStatus::Unauthorized, "unauthorized");
        return;
    }
    m_request.account = account;
    // Only the notices' route upgrades; elsewhere an upgrade is an ordinary request.
    if (m_route && QByteArrayView(m_route->path) == Routes::socket.path &&
        websocket::is_upgrade(m_parser->get())) {
        if (!isNonceKey(m_parser->get()[http::field::sec_websocket_key])) {
            refuse(HttpStatus::BadRequest, "malformed request");
            return;
        }
        if (!core().admitSocket(*m_slot)) {
            refuseBusy();
            return;
        }
        upgrade(*account);
        return;
    }
    if (account && m_route && m_route->bodyCap > 0 && core().service.admitBody) {
        const qint64 length =
            m_parser->chunked() ? m_route->bodyCap : qint64(m_parser->content_length().value_or(0));
        if (std::optional<HttpAnswer> refusal =
                core().service.admitBody(*m_route, m_request, length)) {
            disarm();
            answer(std::move(*refusal), true, nullptr);
            return;
        }
    }
    // Bodies are held under the account as well as the address; the bytes count as they
    // arrive.
    m_bodyClaim.setAccount(account ? account->id : QString());
    m_parser->body_limit(std::uint64_t(m_route ? m_route->bodyCap : 0));
    if (m_parser->is_done()) {
        if (!m_bodyClaim.hold(m_parser->get().body().size())) {
            refuseBusy();
            return;
        }
        serve();
        return;
    }
    m_state = State::ReadingBody;
    m_lastProgress = std::chrono::steady_clock::now();
    // A body without a bearer earns no time as it arrives: it has the head's.
    if (account)
        startPace(Expiry::Pace);
    else
        arm(core().limits.headTimeout, Expiry::Body);
    if (beast::iequals(m_parser->get()[http::field::expect], beast::string_view("100-continue"))) {
        static const char continueLine[] = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(m_socket, asio::buffer(continueLine, sizeof(continueLine) - 1),
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error) {
                                  self->bodyRead(error);
                                  return;
                              }
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void HttpSession::readBody()
{
    http::async_read_some(m_socket, m_buffer, *m_parser,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->bodyRead(error);
                          });
}

void HttpSession::bodyRead(beast::error_code error)
{
    if (m_expired == Expiry::Body || m_expired == Expiry::Pace) {
        refuse(HttpStatus::RequestTimeout, "request body too slow");
        return;
    }
    if (error) {
        disarm();
        if (isPeerGone(error) || error == asio::error::operation_aborted) {
            close();
            return;
        }
        const auto [status, message] = refusalOf(error);
        refuse(status, message);
        return;
    }
    const qint64 arrived = (m_bodySpool ? m_bodySpool->size() : 0) + m_parser->get().body().size();
    m_progress.moved(std::chrono::steady_clock::now(), arrived - m_bodySeen);
    m_bodySeen = arrived;
    if (!m_bodyClaim.hold(arrived)) {
        refuseBusy();
        return;
    }
    if (!spillBody(false)) {
        refuseBusy();
        return;
    }
    if (m_parser->is_done()) {
        disarm();
        serve();
        return;
    }
    if (m_request.account)
        keepPace(arrived);
    else
        m_lastProgress = std::chrono::steady_clock::now();
    readBody();
}

bool HttpSession::spillBody(bool whole)
{
    QByteArray &held = m_parser->get().body();
    if (held.isEmpty() || (!m_bodySpool && (whole || held.size() < HttpListener::memoryBytes)))
        return true;
    if (!m_bodySpool)
        m_bodySpool = SpoolFile::create(core().limits.spoolFolder);
    if (!m_bodySpool || !m_bodySpool->append(held))
        return false;
    held = QByteArray();
    return true;
}

void HttpSession::serve()
{
    m_state = State::Serving;
    if (!spillBody(true)) {
        refuseBusy();
        return;
    }
    m_request.body = std::move(m_parser->get().body());
    const qint64 bodySize = m_bodySpool ? m_bodySpool->size() : m_request.body.size();
    m_largeExchange = bodySize >= largeExchangeBytes;
    const bool build = m_route && m_route->largeAnswer;
    const bool large = build || bodySize > smallBodyBytes;
    m_turn = {m_answerClaim.address(), m_answerClaim.holder().site,
              m_request.account ? m_request.account->id : QString(),
              large ? WorkerTurns::Lane::Large : WorkerTurns::Lane::Small, build};
    core().turns.take(m_turn, [self = shared_from_this()] { self->serveNow(); });
}

void HttpSession::serveNow()
{
    // A large request is not started while its address, its account or the whole has no room
    // left for answers not yet read; small answers are never held back.
    m_answerClaim.setAccount(m_turn.account);
    if (m_turn.lane == WorkerTurns::Lane::Large &&
        !core().answers.hasRoom(m_answerClaim.holder(), 1)) {
        core().turns.end(m_turn, {});
        refuseBusy();
        return;
    }
    // Called by the endpoint on the worker while the session waits for its answer. A large
    // answer stops growing once its peer has gone.
    m_request.answerRoom = [self = shared_from_this()](qsizetype bytes) {
        return bytes <= HttpListener::smallAnswerBytes ||
               (!self->peerGone() && self->m_answerClaim.hold(bytes));
    };
    HttpResponder respond = [self = shared_from_this()](HttpAnswer answer) {
        std::shared_ptr<SpoolFile> spool = self->spoolOf(answer);
        asio::post(self->m_socket.get_executor(),
                   [self, answer = std::move(answer), spool = std::move(spool)]() mutable {
                       self->answer(std::move(answer), self->m_closeAfter, std::move(spool));
                   });
    };
    // The turn is kept apart from the session's: its answer may have gone, and the next
    // request have taken a turn of its own, before this one is ended. A spooled body is read
    // back there, off the thread that moves bytes.
    asio::post(core().workers, [self = shared_from_this(), request = std::move(m_request),
                                spooled = std::shared_ptr<SpoolFile>(std::move(m_bodySpool)),
                                respond = std::move(respond), turn = m_turn]() mutable {
        // The turn is charged the worker's time it took.
        const auto started = std::chrono::steady_clock::now();
        const auto endTurn = [self, turn, started] {
            const auto worked = std::chrono::steady_clock::now() - started;
            return [self, turn, worked] { self->core().turns.end(turn, worked); };
        };
        // A request whose peer has gone, while it waited for a worker, is not served.
        if (self->peerGone()) {
            asio::post(self->m_socket.get_executor(), [self, ended = endTurn()] {
                ended();
                self->close();
            });
            return;
        }
        if (spooled)
            request.body = spooled->read(0, spooled->size());
        spooled.reset();
        self->core().service.serve(self->m_route, std::move(request), std::move(respond));
        // The turn ends once the endpoint has returned: an answer that comes later (a page
        // being fetched) holds no worker meanwhile.
        asio::post(self->m_socket.get_executor(), endTurn());
    });
}

bool HttpSession::peerGone()
{
    std::lock_guard lock(m_socketGuard);
    if (!m_socket.is_open())
        return true;
    pollfd entry{m_socket.native_handle(), POLLRDHUP, 0};
    return ::poll(&entry, 1, 0) == 1 &&
           (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::shared_ptr<SpoolFile> HttpSession::spoolOf(HttpAnswer &answer) const
{
    if (m_headOnly || answer.body.size() <= HttpListener::memoryBytes)
        return nullptr;
    std::shared_ptr<SpoolFile> spool = SpoolFile::create(core().limits.answerSpoolFolder);
    if (!spool || !spool->append(answer.body)) {
        answer = busyAnswer();
        return nullptr;
    }
    answer.body = QByteArray();
    return spool;
}

void HttpSession::answer(HttpAnswer answer, bool close, std::shared_ptr<SpoolFile> spool)
{
    m_parser.reset();
    m_bodyClaim.hold(0);
    m_closeAfter = close || m_draining;
    m_state = State::Writing;
    m_answerSpool = std::move(spool);
    m_body = m_headOnly ? QByteArray() : std::move(answer.body);
    m_windowAt = 0;
    m_bodySize = m_answerSpool ? m_answerSpool->size() : m_body.size();
    m_head = headOf(answer, m_bodySize, m_closeAfter);
    m_largeExchange = m_largeExchange || m_bodySize >= largeExchangeBytes;
    const qint64 size = m_head.size() + m_bodySize;
    if (!m_answerClaim.hold(size > HttpListener::smallAnswerBytes ? size : 0)) {
        // The address holds its share of unread answers, or the whole is held: this one gives
        // way to a short refusal, which is held outside the budget.
        const HttpAnswer busy = busyAnswer();
        m_closeAfter = true;
        m_answerSpool.reset();
        m_body = m_headOnly ? QByteArray() : busy.body;
        m_bodySize = m_body.size();
        m_head = headOf(busy, m_bodySize, true);
    }
    m_written = 0;
    m_takenSeen = 0;
    // The peer owes its taking from now: serving was the server's time.
    m_progress.restart(std::chrono::steady_clock::now());
    startPace(Expiry::Write);
    writeSome();
}

void HttpSession::writeSome()
{
    const qint64 fromHead = std::min<qint64>(m_written, m_head.size());
    const qint64 bodyDone = m_written - fromHead;
    if (m_answerSpool && bodyDone == m_windowAt + m_body.size() && bodyDone < m_bodySize) {
        m_body = m_answerSpool->read(bodyDone, HttpListener::memoryBytes);
        m_windowAt = bodyDone;
        if (m_body.isEmpty()) {
            written(asio::error::broken_pipe);
            return;
        }
    }
    const qint64 fromBody = bodyDone - m_windowAt;
    const std::array buffers{
        asio::const_buffer(m_head.constData() + fromHead, std::size_t(m_head.size() - fromHead)),
        asio::const_buffer(m_body.constData() + fromBody, std::size_t(m_body.size() - fromBody))};
    m_socket.async_write_some(
        buffers, [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
            self->wroteSome(error, bytes);
        });
}

void HttpSession::wroteSome(beast::error_code error, std::size_t bytes)
{
    if (error || m_expired == Expiry::Write) {
        written(error ? error : asio::error::timed_out);
        return;
    }
    // The answer stays held, and counted, until the peer has taken all of it.
    m_written += qint64(bytes);
    // A peer takes its answer at the pace a body must arrive at, or is let go; what the
    // kernel took at once but the peer did not is no progress.
    keepPaceWithTaken();
    if (m_written == m_head.size() + m_bodySize) {
        awaitSent(firstSentCheck);
        return;
    }
    writeSome();
}

void HttpSession::awaitSent(std::chrono::milliseconds again)
{
    // A peer that takes none of its answer would otherwise have each pipelined request after
    // it read, served and queued in the kernel, and be judged on none of them.
    if (m_closeAfter || kernelHolds(SIOCOUTQNSD).value_or(0) == 0) {
        written({});
        return;
    }
    m_sentCheck.expires_after(again);
    m_sentCheck.async_wait([self = shared_from_this(), again](beast::error_code error) {
        if (error || self->m_state != State::Writing)
            return;
        if (self->m_expired == Expiry::Write) {
            self->written(asio::error::timed_out);
            return;
        }
        self->keepPaceWithTaken();
        self->awaitSent(std::min<std::chrono::milliseconds>(again * 2, slowestSentCheck));
    });
}

void HttpSession::written(beast::error_code error)
{
    disarm();
    m_head = QByteArray();
    m_body = QByteArray();
    m_answerSpool.reset();
    m_answerClaim.hold(0);
    if (std::exchange(m_largeExchange, false))
        asio::post(core().workers, [] { malloc_trim(0); });
    if (error) {
        close();
        return;
    }
    if (m_closeAfter) {
        linger();
        return;
    }
    nextRequest();
}

void HttpSession::refuse(HttpStatus status, const char *message)
{
    disarm();
    answer(refusalAnswer(status, message), true, nullptr);
}

void HttpSession::refuseBusy()
{
    disarm();
    answer(busyAnswer(), true, nullptr);
}

void HttpSession::linger()
{
    m_state = State::Closing;
    beast::error_code ignored;
    m_socket.shutdown(tcp::socket::shutdown_send, ignored);
    arm(sessionLinger, Expiry::Linger);
    dropInput();
}

void HttpSession::dropInput()
{
    m_socket.async_read_some(asio::buffer(m_scratch),
                             [self = shared_from_this()](beast::error_code error, std::size_t) {
                                 if (error) {
                                     self->close();
                                     return;
                                 }
                                 self->dropInput();
                             });
}

void HttpSession::upgrade(ServerAccount account)
{
    disarm();
    m_state = State::Closing;
    auto socket = std::make_shared<NoticeSession>(std::move(m_socket), std::move(m_slot),
                                                  std::move(account.id));
    socket->start(m_parser->release());
}

void HttpSession::close()
{
    disarm();
    m_sentCheck.cancel();
    m_state = State::Closing;
    beast::error_code ignored;
    std::lock_guard lock(m_socketGuard);
    m_socket.close(ignored);
}

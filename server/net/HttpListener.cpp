/*
 * Accepts TCP connections on one I/O thread and admits each through a shared ListenerCore. The
 * core counts connections and WebSockets per /64, per /48 and in all, and at a reached cap aborts
 * a stalled connection to make room. Acceptor hands each admitted socket with its ConnectionSlot
 * to an HttpSession; the slot's destructor calls leave, so the counts fall when the session goes.
 * The counts and the connection map are guarded by the core's mutex. listen must succeed before
 * start, and drain and the destructor post their work to the I/O thread, which closes the acceptor
 * before draining or aborting.
 */
#include "server/net/HttpListener.h"

#include "server/core/ServerLog.h"
#include "server/net/HttpSession.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <future>
#include <sys/resource.h>
#include <thread>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

using namespace std::chrono_literals;

// Descriptors kept back from connections: the database, diagnostics, outgoing fetches.
constexpr rlim_t reservedDescriptors = 64;
constexpr auto acceptRetry = 1s;
constexpr int listenBacklog = 1024;
// The bits of an IPv6 address that name one subscriber, who usually holds the /64 whole.
constexpr int subscriberPrefixBytes = 8;
// The bits that name one site or carrier's block of subscribers.
constexpr int sitePrefixBytes = 6;

// The connections the descriptor limit allows, after raising the soft limit towards the
// hard one if the wanted number does not fit.
int connectionsAllowed(int wanted)
{
    rlimit limit{};
    // If the limit cannot be read, the wanted number is trusted as it is.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return wanted;
    // Worked: 4096 wanted connections need 4160 descriptors; with a soft limit of 1024 and a
    // higher hard limit, the soft limit is raised to 4160.
    const rlim_t needed = rlim_t(wanted) + reservedDescriptors;
    // The soft limit is raised only as far as the hard one. setrlimit's result is not checked; the
    // limit read back afterwards says what took effect.
    if (limit.rlim_cur < needed && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min(needed, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur >= needed)
        return wanted;
    // Worked: a soft limit stuck at 1024 allows 960 connections. A limit at or below 64 still
    // yields 1, because the max keeps the difference positive.
    const int allowed =
        int(std::max<rlim_t>(limit.rlim_cur, reservedDescriptors + 1) - reservedDescriptors);
    qCInfo(serverLog, "at most %d connections: the descriptor limit is %llu", allowed,
           static_cast<unsigned long long>(limit.rlim_cur));
    return allowed;
}

// The limits as the descriptors allow them, WebSockets leaving a quarter of the connections
// to requests whatever was asked.
HttpListener::Limits fitted(HttpListener::Limits limits)
{
    limits.maxConnections = connectionsAllowed(limits.maxConnections);
    // Worked: with 960 connections allowed, WebSockets are capped at 960 - 240 = 720, even if 3072
    // were asked.
    limits.maxSockets =
        std::min(limits.maxSockets, limits.maxConnections - limits.maxConnections / 4);
    return limits;
}

asio::ip::address plainAddress(const asio::ip::address &address)
{
    // A v4-mapped IPv6 peer is keyed by its IPv4 address, so the same client gives one key however
    // it connects.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address;
}

asio::ip::address prefixOf(const asio::ip::address &peer, int prefixBytes)
{
    const asio::ip::address plain = plainAddress(peer);
    // IPv4 addresses are keyed whole; only IPv6 is grouped by prefix.
    if (!plain.is_v6())
        return plain;
    asio::ip::address_v6::bytes_type bytes = plain.to_v6().to_bytes();
    // Every byte past the prefix is zeroed: 8 bytes keep the /64 and 6 keep the /48.
    std::fill(bytes.begin() + prefixBytes, bytes.end(), 0);
    return asio::ip::address_v6(bytes);
}

// A /48 holds at most a quarter of a total, never less than one address may hold.
int siteCap(int total, int perPeer)
{
    // Worked: 4096 connections and 64 per peer give a /48 cap of 1024. With 100 in all and 64 per
    // peer the cap is 64, so a /48 is never held below what one address may hold.
    return std::max(total / 4, perPeer);
}

// The key of the counts that is largest among those the filter lets through.
template<typename Filter>
std::optional<std::pair<asio::ip::address, int>>
largestOf(const std::map<asio::ip::address, int> &counts, Filter filter)
{
    std::optional<std::pair<asio::ip::address, int>> largest;
    for (const auto &[key, count] : counts) {
        // Strictly greater keeps the first key in map order among equal counts.
        if (filter(key) && (!largest || count > largest->second))
            largest = {key, count};
    }
    return largest;
}

template<typename Tracked>
std::vector<std::shared_ptr<OpenConnection>>
liveConnections(const std::map<quint64, Tracked> &connections)
{
    std::vector<std::shared_ptr<OpenConnection>> live;
    for (const auto &[id, tracked] : connections) {
        // Entries whose connection has already gone, or was never tracked, are skipped.
        if (std::shared_ptr<OpenConnection> connection = tracked.connection.lock())
            live.push_back(std::move(connection));
    }
    return live;
}

} // namespace

// The accepting socket, its I/O thread and the loop that takes connections.
class Acceptor : public std::enable_shared_from_this<Acceptor>
{
public:
    // The acceptor and the retry timer run on the core's io_context; the m_core pointer keeps that
    // context alive with them.
    explicit Acceptor(std::shared_ptr<ListenerCore> core)
        : m_core(std::move(core))
        , m_acceptor(m_core->io)
        , m_retry(m_core->io)
    {}

    quint16 listen(const QHostAddress &address, quint16 port)
    {
        boost::system::error_code error;
        // An address Asio cannot parse fails listening with 0, just as a failed bind does.
        const tcp::endpoint endpoint(
            asio::ip::make_address(address.toString().toStdString(), error), port);
        if (error)
            return 0;
        m_acceptor.open(endpoint.protocol(), error);
        // Each step runs only if every step before it succeeded. On any failure
        // HttpListener::listen discards this Acceptor.
        if (!error)
            m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
        if (!error)
            m_acceptor.bind(endpoint, error);
        if (!error)
            m_acceptor.listen(listenBacklog, error);
        if (error)
            return 0;
        // Port 0 asks the system to choose one, so the bound port is read back here.
        return m_acceptor.local_endpoint().port();
    }

    void accept()
    {
        m_acceptor.async_accept(
            [self = shared_from_this()](boost::system::error_code error, tcp::socket socket) {
                self->accepted(error, std::move(socket));
            });
    }

    void close()
    {
        boost::system::error_code ignored;
        // Closing makes a pending accept complete with operation_aborted, and cancelling stops a
        // scheduled retry from accepting again.
        m_acceptor.close(ignored);
        m_retry.cancel();
    }

private:
    void accepted(boost::system::error_code error, tcp::socket socket)
    {
        // Once the acceptor is closed the loop ends, and no further accept is queued.
        if (error == asio::error::operation_aborted || !m_acceptor.is_open())
            return;
        if (error) {
            // Accepting pauses on a failure such as running out of descriptors; it resumes.
            qCWarning(serverLog, "accepting a connection failed: %s", error.message().c_str());
            m_retry.expires_after(acceptRetry);
            m_retry.async_wait([self = shared_from_this()](boost::system::error_code waited) {
                // A cancelled wait reports an error, so accepting does not resume after close.
                if (!waited)
                    self->accept();
            });
            return;
        }
        boost::system::error_code peerError;
        const tcp::endpoint peer = socket.remote_endpoint(peerError);
        // A socket whose peer address cannot be read is dropped, as is one that admit refuses;
        // destroying the socket closes it.
        std::unique_ptr<ConnectionSlot> slot =
            peerError ? nullptr : m_core->admit(plainAddress(peer.address()));
        if (slot)
            std::make_shared<HttpSession>(std::move(socket), std::move(slot))->start();
        // The next accept is queued whether or not this connection was admitted.
        accept();
    }

    std::shared_ptr<ListenerCore> m_core;
    tcp::acceptor m_acceptor;
    asio::steady_timer m_retry;
};

// The limits are fitted to the descriptor limit first. At least one worker thread is made even if
// workers is 0 or less. Worked: a 4 GiB body budget with a 64 MiB peer cap gives a share of
// min(512 MiB, 64 MiB) = 64 MiB.
ListenerCore::ListenerCore(const HttpListener::Limits &limits, HttpListener::Service service)
    : limits(fitted(limits))
    , service(std::move(service))
    , workers(std::size_t(std::max(1, limits.workers)))
    , bodies(limits.maxBufferedBytes,
             ByteBudget::shareOf(limits.maxBufferedBytes, limits.maxPeerBufferedBytes))
    , answers(limits.maxAnswerBytes,
              ByteBudget::shareOf(limits.maxAnswerBytes, limits.maxPeerAnswerBytes))
    , turns(limits.workers)
{}

qint64 ListenerCore::progressFloorBytes() const
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // Worked: a 2000 ms grace and 60000 ms per MiB give 1048576 * 2000 / 60000 = 34952 bytes that
    // must move over the grace time. A per-MiB time of zero is taken as 1 ms.
    return mebibyte * limits.progressGrace.count() /
           std::max<qint64>(1, limits.bodyTimePerMiB.count());
}

asio::ip::address ListenerCore::networkOf(const asio::ip::address &peer)
{
    return prefixOf(peer, subscriberPrefixBytes);
}

asio::ip::address ListenerCore::siteOf(const asio::ip::address &peer)
{
    return prefixOf(peer, sitePrefixBytes);
}

bool ListenerCore::Scope::holds(const Tracked &tracked) const
{
    // An unset field matches every connection, so an empty scope holds them all.
    return (!network || tracked.network == *network) && (!site || tracked.site == *site);
}

std::unique_ptr<ConnectionSlot> ListenerCore::admit(const asio::ip::address &peer)
{
    const asio::ip::address network = networkOf(peer);
    const asio::ip::address site = siteOf(peer);
    // Declared before the lock: a closed connection may go, and leave, once it is released.
    std::shared_ptr<OpenConnection> madeRoom[3];
    std::lock_guard lock(m_mutex);
    if (m_draining)
        return nullptr;
    // The caps are checked in order: /64, then /48, then all. At a reached cap one stalled
    // connection in that scope is aborted and counted out at once, or else the newcomer is
    // refused. Room made for the /64 also lowers the /48 count and the total, so the later checks
    // see it.
    if (countOf(m_perPeer, network) >= limits.maxPeerConnections &&
        !(madeRoom[0] = closeStalled({&network, nullptr})))
        return nullptr;
    if (countOf(m_perSite, site) >= siteCap(limits.maxConnections, limits.maxPeerConnections) &&
        !(madeRoom[1] = closeStalled({nullptr, &site})))
        return nullptr;
    if (m_open >= limits.maxConnections && !(madeRoom[2] = closeStalled({})))
        return nullptr;
    ++m_perPeer[network];
    ++m_perSite[site];
    ++m_open;
    // Ids only grow, so the id of a forgotten slot never names a newer connection.
    const quint64 id = m_nextId++;
    // The connection itself is attached later, when its session calls track. Until then
    // closeStalled and the drains pass over it.
    m_connections[id] = {{}, network, site};
    // The slot holds a shared_ptr to the core, so the core outlives every admitted connection.
    return std::make_unique<ConnectionSlot>(shared_from_this(), id, peer);
}

bool ListenerCore::admitSocket(const ConnectionSlot &slot)
{
    std::shared_ptr<OpenConnection> madeRoom[2];
    std::lock_guard lock(m_mutex);
    const auto tracked = m_connections.find(slot.id());
    // A connection already counted out, such as one closed to make room, cannot become a
    // WebSocket.
    if (tracked == m_connections.end())
        return false;
    const Tracked &newcomer = tracked->second;
    // The per-/64 WebSocket cap makes no room: no other socket is closed for it.
    if (countOf(m_socketsPerPeer, newcomer.network) >= limits.maxPeerSockets)
        return false;
    if (countOf(m_socketsPerSite, newcomer.site) >=
            siteCap(limits.maxSockets, limits.maxPeerSockets) &&
        !(madeRoom[0] = closeOldestSocket({nullptr, &newcomer.site}, newcomer)))
        return false;
    if (m_sockets >= limits.maxSockets && !(madeRoom[1] = closeOldestSocket({}, newcomer)))
        return false;
    // The flag lets forget lower the WebSocket counts as well when this connection leaves.
    tracked->second.socket = true;
    ++m_socketsPerPeer[newcomer.network];
    ++m_socketsPerSite[newcomer.site];
    ++m_sockets;
    return true;
}

int ListenerCore::countOf(const Counts &counts, const asio::ip::address &network)
{
    const auto count = counts.find(network);
    return count == counts.end() ? 0 : count->second;
}

std::shared_ptr<OpenConnection> ListenerCore::closeOldestSocket(Scope scope,
                                                                const Tracked &newcomer)
{
    // At the total the /48 holding most gives way, within a /48 the address holding most;
    // only to one that holds fewer, so that sockets do not just change hands among equals.
    const asio::ip::address *site = scope.site;
    std::optional<std::pair<asio::ip::address, int>> largestSite;
    if (!site) {
        largestSite = largestOf(m_socketsPerSite, [](const asio::ip::address &) { return true; });
        // Worked: if the newcomer's /48 holds 3 sockets, the largest /48 must hold at least 5 to
        // give one up.
        if (!largestSite || largestSite->second <= countOf(m_socketsPerSite, newcomer.site) + 1)
            return nullptr;
        site = &largestSite->first;
    }
    const auto largest = largestOf(m_socketsPerPeer, [site](const asio::ip::address &network) {
        // siteOf applied to a /64 key gives its /48, since both only zero trailing bytes.
        return siteOf(network) == *site;
    });
    // Within the newcomer's /48 the same margin applies to addresses. At the total, the largest
    // address of the largest /48 gives way whatever it holds.
    if (!largest ||
        (scope.site && largest->second <= countOf(m_socketsPerPeer, newcomer.network) + 1))
        return nullptr;
    // The first socket of that address in id order is the earliest admitted. One whose session has
    // already gone is passed over.
    for (const auto &[id, tracked] : m_connections) {
        if (!tracked.socket || tracked.network != largest->first)
            continue;
        if (std::shared_ptr<OpenConnection> connection = tracked.connection.lock())
            return closeTracked(id, std::move(connection));
    }
    return nullptr;
}

std::shared_ptr<OpenConnection> ListenerCore::closeStalled(Scope scope)
{
    // The one to close: first one already closing, then from the /48 and then the address
    // holding most, the longest quiet.
    using Clock = std::chrono::steady_clock;
    using Rank = std::tuple<bool, int, int, Clock::duration>;
    const auto now = Clock::now();
    std::shared_ptr<OpenConnection> chosen;
    quint64 chosenId = 0;
    std::optional<Rank> best;
    for (const auto &[id, tracked] : m_connections) {
        if (!scope.holds(tracked))
            continue;
        std::shared_ptr<OpenConnection> connection = tracked.connection.lock();
        // Untracked connections, and those reporting no stall (a WebSocket, a request being
        // served), are never chosen.
        const auto stalled = connection ? connection->stalledFor(now) : std::nullopt;
        if (!stalled)
            continue;
        // A stall of max marks a connection already closing. Its time is zeroed, so closing ones
        // rank among themselves by /48 and address counts.
        const bool closing = *stalled == Clock::duration::max();
        const Rank rank{closing, countOf(m_perSite, tracked.site),
                        countOf(m_perPeer, tracked.network),
                        closing ? Clock::duration() : *stalled};
        // Tuples compare field by field: closing first, then the larger /48, then the larger
        // address, then the longer quiet. Worked: (false, 10, 3, 5s) beats (false, 10, 2, 60s).
        if (!best || rank > *best) {
            best = rank;
            chosen = std::move(connection);
            chosenId = id;
        }
    }
    return chosen ? closeTracked(chosenId, std::move(chosen)) : nullptr;
}

std::shared_ptr<OpenConnection>
ListenerCore::closeTracked(quint64 id, std::shared_ptr<OpenConnection> connection)
{
    // Aborting only closes the socket. forget lowers the counts before returning, so the caller's
    // check is passed within the same lock, and the slot's later leave finds nothing to do.
    connection->abort();
    forget(id);
    return connection;
}

void ListenerCore::track(ConnectionSlot &slot, std::weak_ptr<OpenConnection> connection)
{
    std::lock_guard lock(m_mutex);
    const auto tracked = m_connections.find(slot.id());
    // A slot already forgotten leaves nothing to attach.
    if (tracked != m_connections.end())
        tracked->second.connection = std::move(connection);
}

bool ListenerCore::forget(quint64 id)
{
    // Callers hold m_mutex. An id already forgotten returns false, so each connection is counted
    // out once.
    const auto tracked = m_connections.find(id);
    if (tracked == m_connections.end())
        return false;
    const auto lower = [](Counts &counts, const asio::ip::address &key) {
        const auto count = counts.find(key);
        // Keys are erased at zero, keeping the maps to addresses that hold connections.
        if (count != counts.end() && --count->second == 0)
            counts.erase(count);
    };
    lower(m_perPeer, tracked->second.network);
    lower(m_perSite, tracked->second.site);
    if (tracked->second.socket) {
        lower(m_socketsPerPeer, tracked->second.network);
        lower(m_socketsPerSite, tracked->second.site);
        --m_sockets;
    }
    m_connections.erase(tracked);
    --m_open;
    return true;
}

void ListenerCore::leave(quint64 id)
{
    bool drained = false;
    {
        std::lock_guard lock(m_mutex);
        // One closed to make room was counted out then.
        if (!forget(id))
            return;
        // The drain finishes only when it has started, the last connection has left, and done has
        // not yet run.
        drained = m_draining && m_open == 0 && m_drained;
    }
    if (drained)
        asio::post(io, [self = shared_from_this()] { self->finishDrain(); });
}

void ListenerCore::startDrain(std::chrono::milliseconds grace, std::function<void()> done)
{
    std::vector<std::shared_ptr<OpenConnection>> live;
    bool empty = false;
    {
        std::lock_guard lock(m_mutex);
        // Set before the snapshot, so admit refuses newcomers from here on.
        m_draining = true;
        m_drained = std::move(done);
        live = liveConnections(m_connections);
        empty = m_open == 0;
    }
    // The grace timer ends the drain on time even while connections remain. A cancelled wait does
    // nothing.
    m_grace = std::make_unique<asio::steady_timer>(io, grace);
    m_grace->async_wait([self = shared_from_this()](boost::system::error_code error) {
        if (!error)
            self->finishDrain();
    });
    // Called outside the lock, since a connection may close inside drainNow.
    for (const std::shared_ptr<OpenConnection> &connection : live)
        connection->drainNow();
    // With nothing open no leave will arrive, so the drain finishes here.
    if (empty)
        finishDrain();
}

void ListenerCore::abortAll()
{
    std::vector<std::shared_ptr<OpenConnection>> live;
    {
        std::lock_guard lock(m_mutex);
        // Setting this flag makes admit refuse any connection that arrives from here on.
        m_draining = true;
        live = liveConnections(m_connections);
    }
    // A pending grace wait is cancelled and completes with an error, doing nothing.
    if (m_grace)
        m_grace->cancel();
    // Nothing more starts: what waits for a worker holds its connection, which holds this.
    turns.close();
    for (const std::shared_ptr<OpenConnection> &connection : live)
        connection->abort();
}

void ListenerCore::finishDrain()
{
    std::function<void()> done;
    {
        std::lock_guard lock(m_mutex);
        // Taking done under the lock means it runs once, whether the grace timer or the last leave
        // arrives first.
        done = std::exchange(m_drained, nullptr);
    }
    if (m_grace)
        m_grace->cancel();
    if (done)
        done();
}

ConnectionSlot::ConnectionSlot(std::shared_ptr<ListenerCore> core, quint64 id,
                               asio::ip::address peer)
    : m_core(std::move(core))
    , m_id(id)
    , m_peer(std::move(peer))
{}

ConnectionSlot::~ConnectionSlot()
{
    // Counting out happens when the slot is destroyed, whichever session owns it by then.
    m_core->leave(m_id);
}

struct HttpListenerThreads
{
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread io;
};

HttpListener::HttpListener(const Limits &limits, Service service)
    : m_core(std::make_shared<ListenerCore>(limits, std::move(service)))
{}

HttpListener::~HttpListener()
{
    // Without start no thread runs, so there is nothing to join.
    if (!m_threads)
        return;
    // Every connection ends and nothing more starts on the workers; then the workers finish
    // what they run and the I/O thread delivers their answers into closed sockets, then finds
    // nothing left to do. Work given to the workers once they were joined would never run,
    // and what it holds would never go.
    std::promise<void> aborted;
    // aborted is captured by reference; the wait below keeps it alive until the posted work has
    // set it.
    asio::post(m_core->io, [core = m_core, acceptor = m_acceptor, &aborted] {
        acceptor->close();
        core->abortAll();
        aborted.set_value();
    });
    aborted.get_future().wait();
    m_core->workers.join();
    // Dropping the work guard lets io.run return once no work is left.
    m_threads->work.reset();
    m_threads->io.join();
}

quint16 HttpListener::listen(const QHostAddress &address, quint16 port)
{
    auto acceptor = std::make_shared<Acceptor>(m_core);
    const quint16 bound = acceptor->listen(address, port);
    // On failure the new Acceptor is dropped and any earlier one is kept.
    if (bound != 0)
        m_acceptor = std::move(acceptor);
    return bound;
}

void HttpListener::start()
{
    // start needs a listen that returned non-zero, since it uses m_acceptor. The first accept is
    // queued before the I/O thread runs.
    m_acceptor->accept();
    // The work guard keeps io.run from returning while no accept or session is pending.
    m_threads = std::make_unique<HttpListenerThreads>(HttpListenerThreads{
        asio::make_work_guard(m_core->io), std::thread([core = m_core] { core->io.run(); })});
}

void HttpListener::drain(std::chrono::milliseconds grace, std::function<void()> done)
{
    // Before start nothing is accepted or open, so done runs at once on the calling thread.
    if (!m_threads) {
        done();
        return;
    }
    // Closing the acceptor and starting the drain run on the I/O thread, in that order, so no
    // connection is accepted after the drain takes its snapshot.
    asio::post(m_core->io,
               [core = m_core, acceptor = m_acceptor, grace, done = std::move(done)]() mutable {
                   acceptor->close();
                   core->startDrain(grace, std::move(done));
               });
}

#include "RawConnection.h"
#include "common/Eventually.h"
#include "server/net/HttpListener.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// A deadline, not a wait: each is met within milliseconds where the listener works.
constexpr int heldMs = 10000;

bool isRoute(const Routes::Route *route, const Routes::Route &expected)
{
    return route && QByteArrayView(route->path) == QByteArrayView(expected.path);
}

// Endpoints the test holds: the requests of the chosen routes wait on a gate, which the test
// opens one request at a time or all at once, so that what runs on the workers, and what
// waits, is the test's to say. Every bearer names its own account.
class HeldEndpoints
{
public:
    struct Started
    {
        QString peer;
        QByteArray path;
    };

    // A pull's answer, and the room it claims as it grows, a step at a time.
    qsizetype pageBytes = 100;
    qsizetype roomStep = 128 * 1024;

    HeldEndpoints(std::initializer_list<const Routes::Route *> held)
        : m_held(held)
    {}

    HttpListener::Service service()
    {
        HttpListener::Service service;
        service.bearer = [this](const QByteArray &authorization) {
            std::lock_guard lock(m_mutex);
            m_bearers.append(authorization.mid(7));
            return std::optional(ServerAccount{QString::fromLatin1(authorization.mid(7))});
        };
        service.serve = [this](const Routes::Route *route, HttpRequest &&request,
                               HttpResponder respond) {
            serve(route, request, std::move(respond));
        };
        return service;
    }

    // Lets that many held requests go on, or every one from now on.
    void release(int count)
    {
        std::lock_guard lock(m_mutex);
        m_passes += count;
        m_gate.notify_all();
    }
    void openAll()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_gate.notify_all();
    }

    std::vector<Started> started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    bool sawBearer(const QByteArray &token) const
    {
        std::lock_guard lock(m_mutex);
        return m_bearers.contains(token);
    }
    qsizetype bearersSeen() const
    {
        std::lock_guard lock(m_mutex);
        return m_bearers.size();
    }
    // Whether each finished pull was refused room as it grew, in the order they finished.
    std::vector<bool> refusedPages() const
    {
        std::lock_guard lock(m_mutex);
        return m_refused;
    }

private:
    void serve(const Routes::Route *route, const HttpRequest &request, HttpResponder respond)
    {
        const bool held = std::any_of(m_held.begin(), m_held.end(),
                                      [route](const auto *each) { return isRoute(route, *each); });
        {
            std::unique_lock lock(m_mutex);
            m_started.push_back({request.peer.toString(), route ? route->path : ""});
            if (held) {
                m_gate.wait(lock, [this] { return m_open || m_passes > 0; });
                if (!m_open)
                    --m_passes;
            }
        }
        if (!isRoute(route, Routes::pull)) {
            respond({HttpStatus::Ok, "application/json", "{}", {}});
            return;
        }
        bool refused = false;
        for (qsizetype size = roomStep; size <= pageBytes && !refused; size += roomStep)
            refused = !request.roomFor(size);
        {
            std::lock_guard lock(m_mutex);
            m_refused.push_back(refused);
        }
        respond(refused ? HttpAnswer{HttpStatus::ServiceUnavailable, "application/json", "{}", {}}
                        : HttpAnswer{
                              HttpStatus::Ok, "application/json", QByteArray(pageBytes, 'p'), {}});
    }

    const std::vector<const Routes::Route *> m_held;
    mutable std::mutex m_mutex;
    std::condition_variable m_gate;
    int m_passes = 0;
    bool m_open = false;
    std::vector<Started> m_started;
    QByteArrayList m_bearers;
    std::vector<bool> m_refused;
};

// A listener on loopback with shrunk limits and held endpoints; the gates open before it
// goes, so that its workers can finish.
struct HeldListener
{
    HeldListener(const HttpListener::Limits &limits, HeldEndpoints &endpoints)
        : endpoints(endpoints)
        , listener(limits, endpoints.service())
        , port(listener.listen(QHostAddress(QHostAddress::LocalHost), 0))
    {
        listener.start();
    }
    ~HeldListener() { endpoints.openAll(); }

    HeldEndpoints &endpoints;
    HttpListener listener;
    quint16 port;
};

QByteArray pullFor(const QByteArray &token)
{
    return "GET /api/sync/pull?since=0 HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n";
}

std::string burstAddress(int index)
{
    return "127.0.1." + std::to_string(index + 1);
}

// Four workers: two pages build at once at most, an address's large requests one at a time.
HttpListener::Limits fourWorkers()
{
    HttpListener::Limits limits;
    limits.workers = 4;
    return limits;
}

// Four addresses each ask twice for their account's page and read nothing; two pages build at
// once, held until the test lets them end, and the rest wait.
class BurstTest : public testing::Test
{
protected:
    static constexpr int addresses = 4;

    void burst()
    {
        for (int a = 0; a < addresses; ++a) {
            for (int c = 0; c < 2; ++c) {
                waiting.push_back(
                    std::make_unique<RawConnection>(held.port, burstAddress(a).c_str()));
                waiting.back()->send(pullFor("burst" + QByteArray::number(a)));
            }
        }
        // Each request's turn is taken in one go with its bearer's look-up.
        ASSERT_TRUE(eventually([&] { return endpoints.bearersSeen() == 2 * addresses; }, heldMs));
        ASSERT_TRUE(eventually([&] { return endpoints.started().size() >= 2; }, heldMs));
    }

    HeldEndpoints endpoints{&Routes::pull};
    HeldListener held{fourWorkers(), endpoints};
    std::vector<std::unique_ptr<RawConnection>> waiting;
};

TEST_F(BurstTest, ServesAFreshAddresssPullBeforeTheSecondPullsOfTheServed)
{
    burst();
    // The first two pages end; the other two addresses' first pages build next.
    endpoints.release(2);
    ASSERT_TRUE(eventually([&] { return endpoints.started().size() >= 4; }, heldMs));
    RawConnection honest(held.port);
    honest.send(pullFor("honest"));
    ASSERT_TRUE(eventually([&] { return endpoints.sawBearer("honest"); }, heldMs));

    endpoints.release(1);

    ASSERT_TRUE(eventually([&] { return endpoints.started().size() >= 5; }, heldMs));
    EXPECT_EQ(endpoints.started()[4].peer, QStringLiteral("127.0.0.1"));
}

TEST_F(BurstTest, ServesSmallRequestsWhilePagesBuildOnHalfTheWorkers)
{
    burst();

    RawConnection small(held.port, burstAddress(0).c_str());
    small.send("GET /api/account HTTP/1.1\r\nAuthorization: Bearer burst0\r\n\r\n");

    ASSERT_TRUE(small.readHead(heldMs));
    EXPECT_EQ(small.status(), 200);
}

TEST(GoneBuildTest, StopsABuildOnceItsPeerHasGone)
{
    HeldEndpoints endpoints{&Routes::pull};
    endpoints.pageBytes = 4 * 1024 * 1024;
    HeldListener held(fourWorkers(), endpoints);
    {
        RawConnection gone(held.port, "127.0.0.2");
        gone.send(pullFor("gone"));
        ASSERT_TRUE(eventually([&] { return endpoints.started().size() == 1; }, heldMs));
    }

    endpoints.release(1);

    ASSERT_TRUE(eventually([&] { return endpoints.refusedPages().size() == 1; }, heldMs));
    EXPECT_TRUE(endpoints.refusedPages().front());
}

// Connections of one address at its cap, each opened with what a hostile peer sends and
// then left, or fed a byte now and then: a newcomer of the address takes one's place once
// the grace time has passed.
struct Holding
{
    const char *name;
    QByteArray opening;
    int receiveBuffer;
    bool trickles;
};

void PrintTo(const Holding &holding, std::ostream *out)
{
    *out << holding.name;
}

class HoldingTest : public testing::TestWithParam<Holding>
{
protected:
    static constexpr int perAddress = 4;
    static constexpr int graceMs = 200;

    static HttpListener::Limits limits()
    {
        HttpListener::Limits limits;
        limits.maxPeerConnections = perAddress;
        limits.progressGrace = std::chrono::milliseconds(graceMs);
        return limits;
    }

    // Small requests wait on the gate: one that is read holds its connection in its turn.
    HeldEndpoints endpoints{&Routes::providers};
};

TEST_P(HoldingTest, MakesRoomForANewcomerOfTheAddress)
{
    endpoints.pageBytes = 60 * 1000;
    HeldListener held(limits(), endpoints);
    std::vector<std::unique_ptr<RawConnection>> holding;
    for (int c = 0; c < perAddress; ++c) {
        holding.push_back(std::make_unique<RawConnection>(held.port, "127.0.0.2", 5000,
                                                          GetParam().receiveBuffer));
        holding.back()->send(GetParam().opening);
    }

    QElapsedTimer sinceTrickle;
    sinceTrickle.start();
    int newcomerStatus = 0;
    const bool admitted = eventually(
        [&] {
            if (GetParam().trickles && sinceTrickle.elapsed() >= graceMs / 3) {
                for (const std::unique_ptr<RawConnection> &connection : holding)
                    connection->send(" ", 0);
                sinceTrickle.restart();
            }
            RawConnection newcomer(held.port, "127.0.0.2");
            newcomer.send("GET /api/account HTTP/1.1\r\nAuthorization: Bearer new\r\n"
                          "Connection: close\r\n\r\n");
            newcomer.readUntilClosed(heldMs);
            newcomerStatus = newcomer.status();
            return newcomerStatus != 0;
        },
        heldMs);

    ASSERT_TRUE(admitted);
    EXPECT_EQ(newcomerStatus, 200);
    EXPECT_TRUE(std::any_of(holding.begin(), holding.end(),
                            [](const auto &connection) { return connection->wasReset(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HoldingTest,
    testing::Values(Holding{"PushBodiesTrickledBelowTheFloor",
                            "POST /api/sync/push HTTP/1.1\r\nAuthorization: Bearer trickle\r\n"
                            "Content-Length: 1048576\r\n\r\n{",
                            0, true},
                    Holding{
                        "SmallRequestsPipelinedBehindAnUnreadAnswer",
                        pullFor("unread") +
                            QByteArray("GET /api/sign-in/providers HTTP/1.1\r\n\r\n").repeated(100),
                        4096, false}),
    [](const testing::TestParamInfo<Holding> &info) { return info.param.name; });

} // namespace

/*
 * Drives the server's connection guard over raw sockets. Malformed, oversized, slow or
 * unauthenticated requests must be answered by the guard with a set status, and the connection
 * then closed. Well-formed requests are answered, and their connection is kept for the next
 * request until an idle timeout. Other tests check three more things: a huge unauthenticated body
 * is refused before it arrives without growing memory, thousands of idle connections from one
 * address leave the server able to answer, and SIGTERM lets a push in progress finish before a
 * clean exit. Each fixture starts its own server with the arguments or launcher it overrides.
 */
#include "RawConnection.h"
#include "ServerFixture.h"
#include "SocketProbe.h"
#include "common/TestBuild.h"

#include <QElapsedTimer>
#include <QStandardPaths>

#include <gmock/gmock.h>

#include <sys/resource.h>

namespace {

using testing::AnyOf;

constexpr qsizetype MiB = 1024 * 1024;
constexpr int answerTimeoutMs = 5000;

struct Refusal
{
    const char *name;
    QStringList arguments;
    QByteArray request; // sent with a session's token for {token}; the peer then waits
    int status;
};

void PrintTo(const Refusal &refusal, std::ostream *out)
{
    *out << refusal.name;
}

class GuardRefusalTest : public ServerTest, public testing::WithParamInterface<Refusal>
{
protected:
    QStringList serverArguments() const override { return GetParam().arguments; }
};

TEST_P(GuardRefusalTest, AnswersItselfAndCloses)
{
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.isOpen());

    // The placeholder is replaced with a fresh anonymous session's token; requests without it are
    // sent unchanged.
    connection.send(QByteArray(GetParam().request).replace("{token}", anonymousToken().toUtf8()));

    // The guard must both answer and close within five seconds; on a status mismatch the first 200
    // bytes received are printed.
    EXPECT_TRUE(connection.readUntilClosed(answerTimeoutMs));
    EXPECT_EQ(connection.status(), GetParam().status) << connection.received().left(200).data();
}

// A token of a real session: an unknown one is refused before anything else about the body.
const QByteArray sessionBearer = "Authorization: Bearer {token}\r\n";

// A 17 KiB header line gets 431, and stopping mid-head or mid-body under a 300 ms limit gets 408.
// Content-Length 1048577, one byte past 1 MiB, gets 413, as do chunks of hex 80000 then 80001
// bytes, which also total 1048577. A body on a route that takes none also gets 413. Two lengths,
// or a length with chunked encoding, get 400, and a push without a bearer gets 401.
INSTANTIATE_TEST_SUITE_P(
    Hostile, GuardRefusalTest,
    testing::Values(
        Refusal{"HeadTooLarge",
                {},
                "GET /api/sign-in/providers HTTP/1.1\r\nX-Padding: " + QByteArray(17 * 1024, 'a') +
                    "\r\n\r\n",
                431},
        Refusal{"HeadTooSlow", {"--head-timeout", "300"}, "GET /api/sign-in/prov", 408},
        Refusal{"BodyTooSlow",
                {"--body-time-per-mb", "300"},
                "POST /api/diagnostics HTTP/1.1\r\n" + sessionBearer +
                    "Content-Length: 100\r\n\r\n{\"crash\":",
                408},
        Refusal{"BodyWithoutBearerPastTheHeadTimeout",
                {"--head-timeout", "300"},
                "POST /api/auth/sign-in/anonymous HTTP/1.1\r\nContent-Length: 100\r\n\r\n{",
                408},
        Refusal{"LengthAboveTheCap",
                {},
                "POST /api/diagnostics HTTP/1.1\r\n" + sessionBearer +
                    "Content-Length: 1048577\r\n\r\n",
                413},
        Refusal{"ChunksPastTheCap",
                {},
                "POST /api/diagnostics HTTP/1.1\r\n" + sessionBearer +
                    "Transfer-Encoding: chunked\r\n\r\n80000\r\n" + QByteArray(512 * 1024, 'x') +
                    "\r\n80001\r\n",
                413},
        Refusal{"BodyOnARouteWithoutOne",
                {},
                "GET /api/account HTTP/1.1\r\n" + sessionBearer + "Content-Length: 5\r\n\r\n",
                413},
        Refusal{"NoBearer", {}, "POST /api/sync/push HTTP/1.1\r\nContent-Length: 2\r\n\r\n", 401},
        Refusal{"TwoLengths",
                {},
                "POST /api/diagnostics HTTP/1.1\r\n" + sessionBearer +
                    "Content-Length: 0\r\nContent-Length: 5\r\n\r\n",
                400},
        Refusal{"LengthAndChunks",
                {},
                "POST /api/diagnostics HTTP/1.1\r\n" + sessionBearer +
                    "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n",
                400}),
    [](const testing::TestParamInfo<Refusal> &info) { return info.param.name; });

using GuardTest = ServerTest;

TEST_F(GuardTest, RefusesALargeUnauthenticatedBodyBeforeItIsSent)
{
    // Resident memory is sampled before the request, so the later peak can be measured against the
    // idle value.
    const qint64 idleKiB = server->memoryKiB("VmRSS");
    RawConnection connection(server->port());

    // Declares 536870912 bytes, 512 MiB, without any bearer.
    connection.send("POST /api/diagnostics HTTP/1.1\r\nContent-Length: 536870912\r\n\r\n");

    ASSERT_TRUE(connection.readHead(answerTimeoutMs)); // before any of the body
    // Either refusal is accepted, whether it is for the missing bearer or for the size.
    EXPECT_THAT(connection.status(), AnyOf(401, 413));
    // What the peer sends anyway is dropped unread.
    const QByteArray chunk(MiB, 'x');
    // Keeps sending 1 MiB chunks until 512 MiB have gone or a send no longer takes the whole
    // chunk.
    for (qsizetype sent = 0; sent < 512 * MiB && connection.send(chunk, 2000) == chunk.size();)
        sent += chunk.size();
    // The peak resident memory may grow by at most 64 MiB over idle, far below the 512 MiB
    // declared; the check runs only in builds that are not sanitized.
    if (!TestBuild::sanitized) {
        EXPECT_LT(server->memoryKiB("VmHWM") - idleKiB, 64 * 1024);
    }
}

TEST_F(GuardTest, HonoursConnectionClose)
{
    RawConnection connection(server->port());

    // Connection: close must make the server close after its 200, so the read ends well before the
    // timeout.
    connection.send("GET /api/sign-in/providers HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");

    EXPECT_TRUE(connection.readUntilClosed(answerTimeoutMs));
    EXPECT_EQ(connection.status(), 200);
}

class GuardTimeoutTest : public ServerTest
{
protected:
    QStringList serverArguments() const override
    {
        return {"--head-timeout", "300", "--idle-timeout", "300"};
    }
};

TEST_F(GuardTimeoutTest, ClosesAHeadThatNeverCompletesAfterTheHeadTimeout)
{
    RawConnection connection(server->port());
    QElapsedTimer clock;
    clock.start();

    // The head has no closing blank line, so it never completes; 250 ms leaves some timing slack
    // under the 300 ms head timeout.
    connection.send("GET /api/sign-in/providers HTTP/1.1\r\nHost: x\r\n");

    EXPECT_TRUE(connection.readUntilClosed(answerTimeoutMs));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(connection.status(), 408);
}

TEST_F(GuardTimeoutTest, KeepsAConnectionForItsNextRequestThenClosesItWhenIdle)
{
    const QByteArray request = "GET /api/sign-in/providers HTTP/1.1\r\nHost: x\r\n\r\n";
    RawConnection connection(server->port());

    connection.send(request);
    ASSERT_TRUE(connection.readHead(answerTimeoutMs));
    // Sent on the same connection after the first answer's head, so the connection was kept alive;
    // the idle timeout then closes it, and both answers must have arrived.
    connection.send(request);
    QElapsedTimer clock;
    clock.start();

    EXPECT_TRUE(connection.readUntilClosed(answerTimeoutMs));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(connection.received().count("HTTP/1.1 200 OK"), 2);
}

// Every loopback peer from 127.0.0.2 counts as one address, so the per-address cap refuses
// most of the crowd; the server runs with 1,024 descriptors.
class CrowdedGuardTest : public ServerTest
{
protected:
    // Three thousand connections, far more than the 1,024 descriptors the server is given.
    static constexpr int crowd = 3000;

    QStringList serverLauncher() const override
    {
        // The server is started under prlimit, so its descriptor limit is 1,024 whatever limit the
        // test process has.
        return {QStandardPaths::findExecutable(QStringLiteral("prlimit")),
                QStringLiteral("--nofile=1024")};
    }

    void SetUp() override
    {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // The test process opens every connection itself, so its hard limit must allow crowd + 256
        // = 3,256 descriptors. The skip comes before ServerTest::SetUp, so no server starts when
        // the test can't run.
        if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty() ||
            limit.rlim_max < rlim_t(crowd + 256))
            GTEST_SKIP() << "needs prlimit and room for " << crowd << " descriptors";
        limit.rlim_cur = std::max(limit.rlim_cur, rlim_t(crowd + 256));
        setrlimit(RLIMIT_NOFILE, &limit);
        ServerTest::SetUp();
    }
};

TEST_F(CrowdedGuardTest, AnswersWhileThousandsOfIdleConnectionsAreOpen)
{
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < crowd; ++i)
        idle.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.2", 2000));

    const HttpProbe::Reply reply = http->get("/api/sign-in/providers");

    EXPECT_EQ(reply.status, 200);
}

using StopTest = ServerTest;

TEST_F(StopTest, AnswersAPushInProgressOnSigtermClosesTheRestAndExitsCleanly)
{
    const QString token = anonymousToken();
    // A one-clip push whose first 10 bytes are sent before the stop, so the push is mid-body when
    // SIGTERM arrives.
    const QByteArray body =
        QJsonDocument(QJsonObject{{"clips", QJsonArray{wireClip(newId(), "in flight", at(1))}}})
            .toJson(QJsonDocument::Compact);
    RawConnection push(server->port());
    RawConnection idle(server->port());
    SocketProbe notices;
    ASSERT_TRUE(notices.open(server->baseUrl(), token)) << notices.error().toStdString();
    push.send("POST /api/sync/push HTTP/1.1\r\nAuthorization: Bearer " + token.toUtf8() +
              "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
              body.left(10));
    EXPECT_EQ(http->get("/api/sign-in/providers").status, 200); // the head has been read

    server->terminate();

    EXPECT_TRUE(idle.readUntilClosed(answerTimeoutMs)); // the stop has begun
    // The rest of the body is sent only after the stop has begun; the push must still be answered
    // 200 and then closed.
    push.send(body.mid(10));
    EXPECT_TRUE(push.readUntilClosed(answerTimeoutMs));
    EXPECT_EQ(push.status(), 200);
    EXPECT_TRUE(notices.waitForClose());
    // After the open push is answered and the notice socket is closed, the server must exit with
    // code 0.
    EXPECT_EQ(server->exitCode(10000), 0);
}

} // namespace

/*
 * Checks the server's HTTP and WebSocket transport against raw and misbehaving peers. The tests
 * cover refusals answered from the head alone, request framing on kept-alive connections, and
 * limits on memory, buffered bodies, connections per address, sockets per account, silent sockets
 * and anonymous sign-ins. Tests write exact bytes through RawConnection, hold WebSocket sessions
 * through SocketProbe, and read the server's resident memory through the fixture. Fixtures that
 * need a particular limit override serverArguments. Memory assertions are skipped when
 * TestBuild::sanitized is set.
 */
#include "RawConnection.h"
#include "ServerFixture.h"
#include "SocketProbe.h"
#include "common/TestBuild.h"

#include <gmock/gmock.h>

namespace {

constexpr qsizetype transportMiB = 1024 * 1024;
// How long a test waits for an answer head or for the connection to close.
constexpr int transportAnswerMs = 5000;
// What a hostile peer may make the server hold, whatever it sends.
constexpr qint64 memoryAllowanceKiB = 64 * 1024;

// Sends a body of up to total bytes, until the peer stops taking it.
void sendBodyRegardless(RawConnection &connection, qsizetype total)
{
    // Stops as soon as one send takes less than a whole chunk, for example when the server stops
    // reading or closes. sent counts whole chunks only.
    const QByteArray chunk(transportMiB, 'x');
    for (qsizetype sent = 0; sent < total && connection.send(chunk, 2000) == chunk.size();)
        sent += chunk.size();
}

// Writes the value straight after the colon, so each caller supplies its own leading whitespace.
// An empty value gives a bare Upgrade: field.
QByteArray upgradeFields(const QByteArray &upgrade)
{
    return "Connection: Upgrade\r\nUpgrade:" + upgrade +
           "\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
}

struct HostileHead
{
    const char *name;
    QByteArray fields; // of a push that declares the largest body the route takes
};

void PrintTo(const HostileHead &head, std::ostream *out)
{
    *out << head.name;
}

class RefusedBeforeTheBodyTest : public ServerTest, public testing::WithParamInterface<HostileHead>
{};

// Every case must be answered 401 from the head alone. The head declares a 64 MiB body, and none
// of it is sent before the answer is expected.
TEST_P(RefusedBeforeTheBodyTest, AnswersAfterTheHeadAndHoldsNoneOfTheBody)
{
    const qint64 idleKiB = server->memoryKiB("VmRSS");
    RawConnection connection(server->port());

    connection.send("POST /api/sync/push HTTP/1.1\r\n" + GetParam().fields +
                    "Content-Length: " + QByteArray::number(64 * transportMiB) + "\r\n\r\n");

    ASSERT_TRUE(connection.readHead(transportAnswerMs)); // before any of the body
    EXPECT_EQ(connection.status(), 401) << connection.received().left(200).data();
    // No case may switch protocols, not even the h2c and websocket upgrades.
    EXPECT_FALSE(connection.received().contains(" 101 "));
    // Up to 200 MiB is then sent anyway. The peak resident memory must stay within the allowance
    // above the idle figure, which shows the body was discarded rather than held.
    sendBodyRegardless(connection, 200 * transportMiB);
    if (!TestBuild::sanitized) {
        EXPECT_LT(server->memoryKiB("VmHWM") - idleKiB, memoryAllowanceKiB);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, RefusedBeforeTheBodyTest,
    testing::Values(HostileHead{"EmptyUpgrade", upgradeFields("")},
                    HostileHead{"BlankUpgrade", upgradeFields(" \t")},
                    HostileHead{"CleartextHttp2Upgrade", upgradeFields(" h2c")},
                    HostileHead{"WebSocketUpgrade", upgradeFields(" websocket")},
                    HostileHead{"UnknownBearer", "Authorization: Bearer junk\r\n"},
                    HostileHead{"UnknownBearerAndUpgrade",
                                "Authorization: Bearer junk\r\n" + upgradeFields(" h2c")}),
    [](const testing::TestParamInfo<HostileHead> &info) { return info.param.name; });

using TransportTest = ServerTest;

// An upgrade header on a route that is not the socket route is ignored. The request is answered
// 200, and the connection still frames the pipelined second request, whose Connection: close ends
// the read.
TEST_F(TransportTest, AnswersAnUpgradeOutsideTheSocketRouteAsAnOrdinaryRequest)
{
    RawConnection connection(server->port());

    connection.send("GET /api/account HTTP/1.1\r\nAuthorization: Bearer " +
                    anonymousToken().toUtf8() + "\r\n" + upgradeFields(" websocket") +
                    "\r\nGET /api/sign-in/providers HTTP/1.1\r\nConnection: close\r\n\r\n");

    EXPECT_TRUE(connection.readUntilClosed(transportAnswerMs));
    EXPECT_EQ(connection.received().count("HTTP/1.1 "), 2);
    EXPECT_EQ(connection.received().count("HTTP/1.1 200 OK"), 2);
}

struct ChunkedFraming
{
    const char *name;
    QByteArray body; // chunked, followed on the connection by a second request
    QList<int> statuses;
};

void PrintTo(const ChunkedFraming &framing, std::ostream *out)
{
    *out << framing.name;
}

// Collects, in order, the three-digit status that follows each occurrence of the prefix. Offset 9
// is the prefix's length, and searching from at + 1 moves on to the next reply.
QList<int> statusesOf(const QByteArray &received)
{
    QList<int> statuses;
    for (qsizetype at = received.indexOf("HTTP/1.1 "); at >= 0;
         at = received.indexOf("HTTP/1.1 ", at + 1))
        statuses.append(received.mid(at + 9, 3).toInt());
    return statuses;
}

class OneFramingTest : public ServerTest, public testing::WithParamInterface<ChunkedFraming>
{};

// A chunked post is followed at once by a pipelined GET. The GET gets its own answer only if the
// chunked body ended exactly where its framing said.
TEST_P(OneFramingTest, FramesTheNextRequestAsTheBodyWasFramed)
{
    RawConnection connection(server->port());

    connection.send("POST /api/diagnostics HTTP/1.1\r\nAuthorization: Bearer " +
                    anonymousToken().toUtf8() + "\r\nTransfer-Encoding: chunked\r\n\r\n" +
                    GetParam().body +
                    "GET /api/sign-in/providers HTTP/1.1\r\nConnection: close\r\n\r\n");

    EXPECT_TRUE(connection.readUntilClosed(transportAnswerMs));
    EXPECT_EQ(statusesOf(connection.received()), GetParam().statuses);
}

// A trailer and a chunk extension are both valid chunked syntax and yield two 200s. Bare line
// feeds are refused with a single 400, and the GET after them gets no answer.
INSTANTIATE_TEST_SUITE_P(
    Chunks, OneFramingTest,
    testing::Values(ChunkedFraming{"Trailer", "2\r\n{}\r\n0\r\nX-Sum: 1\r\n\r\n", {200, 200}},
                    ChunkedFraming{"Extension", "2;note=x\r\n{}\r\n0\r\n\r\n", {200, 200}},
                    ChunkedFraming{"LineFeedsOnly", "2\n{}\n0\n\n", {400}}),
    [](const testing::TestParamInfo<ChunkedFraming> &info) { return info.param.name; });

struct LeadingLine
{
    const char *name;
    QByteArray sent;
    QList<int> statuses;
};

void PrintTo(const LeadingLine &line, std::ostream *out)
{
    *out << line.name;
}

class BlankLineTest : public ServerTest, public testing::WithParamInterface<LeadingLine>
{};

// One CRLF before a request line is skipped, whether at the start of a connection or after a body,
// as in AfterABody, where it follows the two-byte body.
TEST_P(BlankLineTest, SkipsOneEmptyLineBeforeARequestLine)
{
    RawConnection connection(server->port());

    connection.send(GetParam().sent);

    EXPECT_TRUE(connection.readUntilClosed(transportAnswerMs));
    EXPECT_EQ(statusesOf(connection.received()), GetParam().statuses);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BlankLineTest,
    testing::Values(
        LeadingLine{"BeforeTheFirstRequest",
                    "\r\nGET /api/sign-in/providers HTTP/1.1\r\nConnection: close\r\n\r\n",
                    {200}},
        LeadingLine{"AfterABody",
                    "POST /api/auth/sign-in/anonymous HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}\r\n"
                    "GET /api/sign-in/providers HTTP/1.1\r\nConnection: close\r\n\r\n",
                    {200, 200}}),
    [](const testing::TestParamInfo<LeadingLine> &info) { return info.param.name; });

// The answers of 40 pulls of a 6 MiB page, sent at once, would fill the server's memory if
// it queued them; it answers one at a time, and a peer that reads none is let go. The
// memory is followed while it happens: the push before it has its own peak.
class UnreadAnswersTest : public ServerTest
{
protected:
    QStringList serverArguments() const override
    {
        // A short idle timeout, so a peer that stops reading is dropped within the test's wait.
        return {"--idle-timeout", "300", "--body-time-per-mb", "1000"};
    }
};

TEST_F(UnreadAnswersTest, ClosesAConnectionThatDoesNotReadItsAnswers)
{
    const QString token = anonymousToken();
    QJsonArray clips;
    // Three clips of 2 Mi characters, each with a different letter, make up the 6 MiB page.
    for (int i = 0; i < 3; ++i)
        clips.append(wireClip(newId(), QString(2 * transportMiB, QChar(u'a' + i)), at(i)));
    ASSERT_EQ(push(token, clips).json().value("accepted").toArray().size(), 3);
    const qint64 idleKiB = server->memoryKiB("VmRSS");
    RawConnection connection(server->port());

    // Forty identical pulls are written in one send, and none of their answers is ever read.
    connection.send(QByteArray("GET /api/sync/pull?since=0 HTTP/1.1\r\nAuthorization: Bearer " +
                               token.toUtf8() + "\r\n\r\n")
                        .repeated(40),
                    1000);

    qint64 peakKiB = idleKiB;
    // Samples resident memory on each poll until the server resets the connection, keeping the
    // highest figure seen.
    EXPECT_TRUE(eventually([&] {
        peakKiB = std::max(peakKiB, server->memoryKiB("VmRSS"));
        return connection.wasReset();
    }));
    if (!TestBuild::sanitized) {
        EXPECT_LT(peakKiB - idleKiB, memoryAllowanceKiB);
    }
    // The server must still answer other clients afterwards.
    EXPECT_EQ(http->get("/api/sign-in/providers").status, 200);
}

struct PushShape
{
    const char *name;
    int clips;
    qsizetype textUnits;
    char16_t firstLetter = u'a'; // the clips' letters follow it
};

void PrintTo(const PushShape &shape, std::ostream *out)
{
    *out << shape.name;
}

// The filer, which reads pushed clips again, waits: what is measured is the push's own.
class PushMemoryTest : public ServerTest, public testing::WithParamInterface<PushShape>
{
protected:
    QStringList serverArguments() const override { return {"--filer-delay", "600000"}; }
};

TEST_P(PushMemoryTest, HoldsAtMostFourBodiesAndGivesThemBackOnceAnswered)
{
    const QString token = anonymousToken();
    QJsonArray clips;
    for (int i = 0; i < GetParam().clips; ++i) {
        clips.append(wireClip(newId(),
                              QString(GetParam().textUnits, QChar(GetParam().firstLetter + i % 26)),
                              at(i % 60)));
    }
    // Size of the compact body in KiB. The peak during the push may grow by at most four times
    // this.
    const qint64 bodyKiB =
        QJsonDocument(QJsonObject{{"clips", clips}}).toJson(QJsonDocument::Compact).size() / 1024;
    // A first small push settles what any first push sets up, which is no part of the cost.
    ASSERT_EQ(push(token, {wireClip(newId(), "first", at(0))}).status, 200);
    // Resets the peak so that VmHWM afterwards reflects only the measured push.
    server->resetPeakMemory();
    const qint64 idleKiB = server->memoryKiB("VmRSS");

    ASSERT_EQ(push(token, clips).status, 200);

    if (!TestBuild::sanitized) {
        EXPECT_LE(server->memoryKiB("VmHWM") - idleKiB, 4 * bodyKiB)
            << "a body of " << bodyKiB << " KiB";
        // Once the push is answered, resident memory must fall back to within a quarter of the
        // allowance above idle: 64 MiB / 4 = 16 MiB.
        EXPECT_TRUE(eventually([&] {
            return server->memoryKiB("VmRSS") - idleKiB < memoryAllowanceKiB / 4;
        })) << server->memoryKiB("VmRSS") - idleKiB
            << " KiB held";
    }
}

// A thousand 16 Ki texts test many small values. 16 Mi units make a text larger than a page.
// U+00E0 takes two bytes in UTF-8, so 8 Mi of it make 16 MiB.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PushMemoryTest,
    testing::Values(PushShape{"FourLargeTexts", 4, 4 * transportMiB},
                    PushShape{"AThousandSmallTexts", 1000, 16 * 1024},
                    PushShape{"OneTextTooLargeForAPage", 1, 16 * transportMiB},
                    PushShape{"OneTextOfTwoByteLetters", 1, 8 * transportMiB, u'\u00e0'}),
    [](const testing::TestParamInfo<PushShape> &info) { return info.param.name; });

// Ten addresses and accounts, each within its share, send more body than is held in all.
class BufferCapTest : public ServerTest
{
protected:
    // Caps all buffered bodies together at 32 MiB.
    QStringList serverArguments() const override { return {"--max-buffered-mb", "32"}; }
};

TEST_F(BufferCapTest, RefusesTheBodyThatWouldPassWhatIsHeldInAll)
{
    std::vector<std::unique_ptr<RawConnection>> bodies;
    for (int a = 2; a < 12; ++a) {
        const std::string address = "127.0.0." + std::to_string(a);
        bodies.push_back(std::make_unique<RawConnection>(server->port(), address.c_str()));
        bodies.back()->send("POST /api/sync/push HTTP/1.1\r\nAuthorization: Bearer " +
                            anonymousToken().toUtf8() +
                            "\r\nContent-Length: " + QByteArray::number(64 * transportMiB) +
                            "\r\n\r\n" + QByteArray(7 * transportMiB / 2, ' '));
    }

    qsizetype refused = 0;
    EXPECT_TRUE(eventually([&] {
        refused = std::count_if(bodies.begin(), bodies.end(), [](const auto &connection) {
            // Each poll gives every connection only a short wait for its head, so the eventually
            // loop keeps polling.
            connection->readHead(20);
            return connection->status() == 503;
        });
        return refused > 0;
    }));
    EXPECT_EQ(refused, 1);
    for (const auto &connection : bodies) {
        if (connection->status() == 503)
            EXPECT_TRUE(connection->received().contains("\r\nRetry-After: "));
    }
}

// Partial heads from 127.0.0.2 hold that address's every connection open.
class CrowdedAddressTest : public ServerTest
{
protected:
    QStringList serverArguments() const override
    {
        // Eight connections per address, and a head timeout long enough that the partial heads do
        // not expire during the test.
        return {"--max-peer-connections", "8", "--head-timeout", "60000"};
    }
};

TEST_F(CrowdedAddressTest, AnswersAnotherAddressWhileOneHoldsItsCap)
{
    std::vector<std::unique_ptr<RawConnection>> partial;
    for (int i = 0; i < 16; ++i) {
        partial.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.2"));
        partial.back()->send("GET /api/sign-in/prov");
    }

    int answered = 0;
    // Every request from the default address must still be answered.
    for (int i = 0; i < 40; ++i)
        answered += http->get("/api/sign-in/providers").status == 200;

    EXPECT_EQ(answered, 40);
}

using SocketCapTest = ServerTest;

TEST_F(SocketCapTest, ClosesTheOldestSocketOfAnAccountBeyondItsCap)
{
    // Opens cap + 1 sockets for one account, each waiting for its hello. The first must then be
    // closed, while the newest still answers a ping.
    constexpr int cap = 8;
    const QString token = anonymousToken();
    std::vector<std::unique_ptr<SocketProbe>> sockets;
    for (int i = 0; i <= cap; ++i) {
        sockets.push_back(std::make_unique<SocketProbe>());
        ASSERT_TRUE(sockets.back()->open(server->baseUrl(), token));
        ASSERT_TRUE(sockets.back()->waitForMessage("hello"));
    }

    EXPECT_TRUE(sockets.front()->waitForClose());
    EXPECT_TRUE(sockets.back()->ping());
}

class SocketTimeoutTest : public ServerTest
{
protected:
    QStringList serverArguments() const override { return {"--socket-timeout", "500"}; }
};

TEST_F(SocketTimeoutTest, ClosesASocketThatAnswersNoPingAndKeepsOneThatDoes)
{
    const QString token = anonymousToken();
    SocketProbe answering;
    ASSERT_TRUE(answering.open(server->baseUrl(), token));
    RawConnection silent(server->port());

    // A raw upgrade that is never read again after its head, so it answers no pings.
    silent.send("GET /ws HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token.toUtf8() + "\r\n" +
                upgradeFields(" websocket") + "\r\n");

    ASSERT_TRUE(silent.readHead(transportAnswerMs));
    EXPECT_EQ(silent.status(), 101);
    // The answering socket's pongs need the event loop while the silent one times out.
    EXPECT_TRUE(eventually([&] { return silent.readUntilClosed(20); }));
    // The probe answers pings and stays open past the timeout, and its received messages include
    // the hello.
    EXPECT_TRUE(answering.ping());
    EXPECT_TRUE(answering.messages().contains(R"({"type":"hello"})"));
}

class AnonymousRateTest : public ServerTest
{
protected:
    QStringList serverArguments() const override { return {"--anonymous-sign-ins", "3"}; }
};

// Three sign-ins per address are allowed. The fourth from the same address gets a 429 with a
// Retry-After of at least one and no token, while a different address still signs in.
TEST_F(AnonymousRateTest, LimitsAnonymousSignInsPerAddress)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(anonymousToken().isEmpty());

    const HttpProbe::Reply refused = http->post("/api/auth/sign-in/anonymous", QByteArray("{}"));
    RawConnection elsewhere(server->port(), "127.0.0.2");
    elsewhere.send("POST /api/auth/sign-in/anonymous HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");

    EXPECT_EQ(refused.status, 429);
    EXPECT_GE(refused.header("Retry-After").toInt(), 1);
    EXPECT_TRUE(refused.header("set-auth-token").isEmpty());
    ASSERT_TRUE(elsewhere.readHead(transportAnswerMs));
    EXPECT_EQ(elsewhere.status(), 200);
}

} // namespace

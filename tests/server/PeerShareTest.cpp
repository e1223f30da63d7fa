#include "RawConnection.h"
#include "ServerFixture.h"
#include "SocketProbe.h"
#include "common/TestBuild.h"
#include "server/accounts/AddressRate.h"

#include <QElapsedTimer>
#include <QFile>

#include <gmock/gmock.h>

namespace {

using testing::Each;
using testing::Eq;

constexpr qsizetype shareMiB = 1024 * 1024;
// A deadline, not a wait: one address's pulls are served one at a time, each building a page
// of megabytes, which a loaded machine may take seconds over.
constexpr int shareAnswerMs = 30000;

QByteArray bearerOf(const QString &token)
{
    return "Authorization: Bearer " + token.toUtf8() + "\r\n";
}

// An anonymous session signed in from the given loopback address.
QString tokenFrom(quint16 port, const char *address)
{
    RawConnection connection(port, address);
    connection.send("POST /api/auth/sign-in/anonymous HTTP/1.1\r\nContent-Length: 2\r\n"
                    "Connection: close\r\n\r\n{}");
    connection.readUntilClosed(shareAnswerMs);
    static const QRegularExpression field(QStringLiteral("set-auth-token: (\\S+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return field.match(QString::fromLatin1(connection.received())).captured(1);
}

std::string loopbackAddress(int index)
{
    return "127.0.1." + std::to_string(index + 1);
}

// What a hostile peer holds on to while the others are served: pushes that declare the
// largest body the route takes, each followed by part of it (or by nothing), then silence.
struct HeldBodies
{
    const char *name;
    int addresses;
    int connectionsPerAddress;
    qsizetype bytesSent;
};

void PrintTo(const HeldBodies &shape, std::ostream *out)
{
    *out << shape.name;
}

class BodyShareTest : public ServerTest, public testing::WithParamInterface<HeldBodies>
{
protected:
    QStringList serverArguments() const override { return {"--max-buffered-mb", "64"}; }

    std::vector<std::unique_ptr<RawConnection>> hold(const HeldBodies &shape)
    {
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int a = 0; a < shape.addresses; ++a) {
            const std::string address = loopbackAddress(a);
            const QString token = tokenFrom(server->port(), address.c_str());
            for (int c = 0; c < shape.connectionsPerAddress; ++c) {
                held.push_back(std::make_unique<RawConnection>(server->port(), address.c_str()));
                held.back()->send("POST /api/sync/push HTTP/1.1\r\n" + bearerOf(token) +
                                  "Content-Length: " + QByteArray::number(64 * shareMiB) +
                                  "\r\n\r\n" + QByteArray(shape.bytesSent, ' '));
            }
        }
        return held;
    }
};

TEST_P(BodyShareTest, AnswersAnotherClientsSignInAndPushWhileAPeerHoldsBodies)
{
    const std::vector<std::unique_ptr<RawConnection>> held = hold(GetParam());
    // The held heads have been read once a later request of their peers is answered.
    RawConnection after(server->port(), loopbackAddress(GetParam().addresses - 1).c_str());
    after.send("GET /api/sign-in/providers HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(after.readHead(shareAnswerMs));

    const QString token = anonymousToken();
    const HttpProbe::Reply pushed =
        push(token, QJsonArray{wireClip(newId(), QString(shareMiB, u'v'), at(1))});

    EXPECT_FALSE(token.isEmpty());
    EXPECT_EQ(pushed.status, 200) << pushed.body.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, BodyShareTest,
    testing::Values(HeldBodies{"SilentHeads", 1, 4, 0},
                    HeldBodies{"SilentHeadsFromFortyAddresses", 40, 4, 0},
                    HeldBodies{"PartBodiesPastTheWholeFromOneAddress", 1, 5, 14 * shareMiB}),
    [](const testing::TestParamInfo<HeldBodies> &info) { return info.param.name; });

// Bodies sent fast and then held, silent or a byte at a time, each address sending what it
// may. The whole is 32 MiB: an eighth is 4 MiB per address.
struct HeldFast
{
    const char *name;
    int addresses;
    qsizetype bytesSent;
    bool trickle;
};

void PrintTo(const HeldFast &shape, std::ostream *out)
{
    *out << shape.name;
}

class HeldFastTest : public ServerTest, public testing::WithParamInterface<HeldFast>
{
protected:
    static constexpr int stallMs = 300;
    static constexpr int timePerMiBMs = 1000;

    QStringList serverArguments() const override
    {
        return {"--max-buffered-mb",  "32",
                "--stall-timeout",    QString::number(stallMs),
                "--body-time-per-mb", QString::number(timePerMiBMs)};
    }
};

TEST_P(HeldFastTest, LetsAnotherAddressPushItsLargestBodySoon)
{
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int a = 0; a < GetParam().addresses; ++a) {
        const std::string address = loopbackAddress(a);
        const QString token = tokenFrom(server->port(), address.c_str());
        held.push_back(std::make_unique<RawConnection>(server->port(), address.c_str()));
        held.back()->send("POST /api/sync/push HTTP/1.1\r\n" + bearerOf(token) +
                          "Content-Length: " + QByteArray::number(64 * shareMiB) + "\r\n\r\n" +
                          QByteArray(GetParam().bytesSent, ' '));
    }
    const QString token = anonymousToken();
    const QJsonArray largest{wireClip(newId(), QString(3 * shareMiB, u'l'), at(1))};

    QElapsedTimer sinceTrickle;
    sinceTrickle.start();
    // Each held body is answered, and closed, well before a period of time for each MiB sent
    // fast would have passed.
    const bool answered = eventually(
        [&] {
            if (GetParam().trickle && sinceTrickle.elapsed() >= stallMs / 3) {
                for (const std::unique_ptr<RawConnection> &connection : held)
                    connection->send(" ", 0);
                sinceTrickle.restart();
            }
            return std::all_of(held.begin(), held.end(),
                               [](const auto &connection) { return connection->readHead(0); });
        },
        5 * timePerMiBMs / 2);
    const HttpProbe::Reply pushed = push(token, largest);

    EXPECT_TRUE(answered);
    EXPECT_EQ(pushed.status, 200) << pushed.body.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HeldFastTest,
    testing::Values(HeldFast{"AQuarterEachFromFourAddresses", 4, 8 * shareMiB - 1, false},
                    HeldFast{"AnEighthEachFromEightAddressesThenSilence", 8, 4 * shareMiB - 1,
                             false},
                    HeldFast{"AnEighthEachFromEightAddressesThenAByteAtATime", 8,
                             4 * shareMiB - 64 * 1024, true}),
    [](const testing::TestParamInfo<HeldFast> &info) { return info.param.name; });

// Pulls of a large page from one address that reads none of its answers.
class AnswerShareTest : public ServerTest
{
protected:
    QStringList serverArguments() const override { return {"--max-answers-mb", "64"}; }
};

TEST_F(AnswerShareTest, RefusesAnAddressMoreUnreadAnswersThanItsShare)
{
    const QString token = anonymousToken();
    ASSERT_EQ(push(token, QJsonArray{wireClip(newId(), QString(6 * shareMiB, u'p'), at(1))}).status,
              200);
    std::vector<std::unique_ptr<RawConnection>> unread;
    for (int i = 0; i < 4; ++i) {
        unread.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.2"));
        unread.back()->send("GET /api/sync/pull?since=0 HTTP/1.1\r\n" + bearerOf(token) + "\r\n");
    }

    QList<int> statuses;
    for (const std::unique_ptr<RawConnection> &connection : unread) {
        EXPECT_TRUE(connection->readHead(shareAnswerMs));
        statuses.append(connection->status());
    }

    // 8 MiB each: one 6 MiB answer is held for the address, the rest wait for it to read;
    // another account of another address pulls as large a page.
    const QString other = anonymousToken();
    ASSERT_EQ(push(other, QJsonArray{wireClip(newId(), QString(6 * shareMiB, u'p'), at(1))}).status,
              200);
    EXPECT_EQ(statuses.count(200), 1) << testing::PrintToString(statuses);
    EXPECT_EQ(statuses.count(503), 3);
    EXPECT_EQ(http->get("/api/sync/pull?since=0", other).status, 200);
}

// Peers that read nothing (a receive buffer of 4 KiB) pull, from several addresses, an
// account each, a page that takes, head and all, exactly an eighth of the answers' whole.
struct UnreadPulls
{
    const char *name;
    int addresses;
    int pullsPerAddress;
};

void PrintTo(const UnreadPulls &shape, std::ostream *out)
{
    *out << shape.name;
}

constexpr int answersMiB = 32;
constexpr qsizetype unreadReceiveBuffer = 4096;

class UnreadPullsTest : public ServerTest, public testing::WithParamInterface<UnreadPulls>
{
protected:
    QStringList serverArguments() const override
    {
        return {"--max-answers-mb", QString::number(answersMiB), "--filer-delay", "600000"};
    }

    // The size, head and all, of the answer to a pull of the account's first page.
    qsizetype pageSize(const QString &token)
    {
        RawConnection reader(server->port());
        reader.send("GET /api/sync/pull?since=0 HTTP/1.1\r\n" + bearerOf(token) + "\r\n");
        EXPECT_TRUE(reader.readAnswer(shareAnswerMs));
        return reader.received().size();
    }

    // An account whose first page, head and all, takes exactly the given bytes.
    QString accountWithPageOf(qsizetype bytes)
    {
        const QString probe = anonymousToken();
        constexpr qsizetype probeText = shareMiB;
        EXPECT_EQ(push(probe, {wireClip(newId(), QString(probeText, u'q'), at(1))}).status, 200);
        const QString token = anonymousToken();
        const qsizetype text = probeText + bytes - pageSize(probe);
        EXPECT_EQ(push(token, {wireClip(newId(), QString(text, u'q'), at(1))}).status, 200);
        EXPECT_EQ(pageSize(token), bytes);
        return token;
    }
};

TEST_P(UnreadPullsTest, AnswersSmallRequestsAndOtherAddressesPulls)
{
    std::vector<std::unique_ptr<RawConnection>> unread;
    for (int a = 0; a < GetParam().addresses; ++a) {
        const QString hostile = accountWithPageOf(answersMiB * shareMiB / 8);
        for (int p = 0; p < GetParam().pullsPerAddress; ++p) {
            unread.push_back(std::make_unique<RawConnection>(
                server->port(), loopbackAddress(a).c_str(), 5000, unreadReceiveBuffer));
            unread.back()->send("GET /api/sync/pull?since=0 HTTP/1.1\r\n" + bearerOf(hostile) +
                                "\r\n");
        }
    }
    const QString token = accountWithPageOf(answersMiB * shareMiB / 8);
    for (const std::unique_ptr<RawConnection> &connection : unread)
        ASSERT_TRUE(connection->readHead(shareAnswerMs));

    RawConnection sameAddress(server->port(), loopbackAddress(0).c_str());
    sameAddress.send("GET /api/sign-in/providers HTTP/1.1\r\n\r\n");
    const HttpProbe::Reply account = http->get("/api/account", token);
    const HttpProbe::Reply pulled = http->get("/api/sync/pull?since=0", token);

    EXPECT_EQ(account.status, 200);
    EXPECT_EQ(pulled.status, 200);
    ASSERT_TRUE(sameAddress.readHead(shareAnswerMs));
    EXPECT_EQ(sameAddress.status(), 200);
}

INSTANTIATE_TEST_SUITE_P(Hostile, UnreadPullsTest,
                         testing::Values(UnreadPulls{"TwoEachFromFourAddresses", 4, 2},
                                         UnreadPulls{"FourEachFromFiveAddresses", 5, 4}),
                         [](const testing::TestParamInfo<UnreadPulls> &info) {
                             return info.param.name;
                         });

// A peer that reads nothing of a large answer, which the kernel takes megabytes of at once.
class UnreadPaceTest : public ServerTest
{
protected:
    static constexpr int timePerMiBMs = 1000;

    QStringList serverArguments() const override
    {
        return {"--body-time-per-mb", QString::number(timePerMiBMs), "--idle-timeout", "60000"};
    }
};

TEST_F(UnreadPaceTest, ClosesItWithinTheTimeOfOneMiBWhateverTheKernelTook)
{
    const QString token = anonymousToken();
    ASSERT_EQ(push(token, {wireClip(newId(), QString(7 * shareMiB, u'k'), at(1))}).status, 200);
    RawConnection unread(server->port(), "127.0.0.2", 5000, unreadReceiveBuffer);
    // What follows the request stays unread, so that the close is a reset.
    unread.send("GET /api/sync/pull?since=0 HTTP/1.1\r\n" + bearerOf(token) + "\r\n" +
                QByteArray(128 * 1024, 'x'));
    ASSERT_TRUE(unread.readHead(shareAnswerMs));

    // The kernel's megabytes, counted as taken, would give it a period for each.
    EXPECT_TRUE(eventually([&] { return unread.wasReset(); }, 2 * timePerMiBMs));
}

// Connections that wait on their peer, from the client's address or from many, while the
// caps are reached: a fresh client's connections make room.
struct Waiting
{
    const char *name;
    int addresses; // 0: the client's own address, 127.0.0.1
    QByteArray sent;
};

void PrintTo(const Waiting &shape, std::ostream *out)
{
    *out << shape.name;
}

class ConnectionCapTest : public ServerTest, public testing::WithParamInterface<Waiting>
{
protected:
    static constexpr int perAddress = 8;

    QStringList serverArguments() const override
    {
        // Any connection that does nothing is stalled by the time the next arrives.
        return {
            "--max-connections",  "40",    "--max-peer-connections", QString::number(perAddress),
            "--head-timeout",     "60000", "--idle-timeout",         "60000",
            "--body-time-per-mb", "60000", "--progress-grace",       "1"};
    }

    std::vector<std::unique_ptr<RawConnection>> fill(const Waiting &shape, const QString &token)
    {
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int a = 0; a < std::max(shape.addresses, 1); ++a) {
            const std::string address = shape.addresses == 0 ? "127.0.0.1" : loopbackAddress(a);
            for (int c = 0; c < perAddress; ++c) {
                held.push_back(std::make_unique<RawConnection>(server->port(), address.c_str()));
                held.back()->send(QByteArray(shape.sent).replace("{token}", token.toUtf8()));
            }
        }
        return held;
    }
};

TEST_P(ConnectionCapTest, AnswersAFreshClientAndKeepsItsChangeNotices)
{
    const QString token = anonymousToken();
    SocketProbe notices;
    ASSERT_TRUE(notices.open(server->baseUrl(), token)) << notices.error().toStdString();
    ASSERT_TRUE(notices.waitForMessage("hello"));
    const std::vector<std::unique_ptr<RawConnection>> held = fill(GetParam(), token);
    const auto freshStatus = [this] {
        RawConnection fresh(server->port());
        fresh.send("GET /api/sign-in/providers HTTP/1.1\r\nConnection: close\r\n\r\n");
        fresh.readUntilClosed(shareAnswerMs);
        return fresh.status();
    };
    // Each held connection has its grace once accepted.
    ASSERT_TRUE(eventually([&] { return freshStatus() == 200; }, shareAnswerMs));

    QList<int> statuses;
    for (int i = 0; i < 20; ++i)
        statuses.append(freshStatus());
    ASSERT_EQ(push(token, QJsonArray{wireClip(newId(), "noticed", at(1))}).status, 200);

    EXPECT_THAT(statuses, Each(Eq(200)));
    EXPECT_TRUE(notices.waitForMessage("changed"));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ConnectionCapTest,
    testing::Values(Waiting{"PartialHeadsFromTheClientsAddress", 0, "GET /api/sign-in/prov"},
                    Waiting{"PartialHeadsFromManyAddresses", 5, "GET /api/sign-in/prov"},
                    Waiting{"IdleConnectionsFromManyAddresses", 5,
                            "GET /api/sign-in/providers HTTP/1.1\r\n\r\n"},
                    Waiting{"SlowBodiesFromManyAddresses", 5,
                            "POST /api/diagnostics HTTP/1.1\r\nAuthorization: Bearer {token}\r\n"
                            "Content-Length: 100\r\n\r\n{"}),
    [](const testing::TestParamInfo<Waiting> &info) { return info.param.name; });

// Forty addresses, each holding all of a body it may (sent fast, then held), leave another
// client room to push: an address's share is a small part of the whole.
class NeighbourhoodsTest : public ServerTest
{
protected:
    static constexpr int addresses = 40;
    static constexpr int peerMiB = 1;

    // A MiB per address and account, 64 in all: 64 addresses fill it. What is held stays
    // held for the test's length.
    QStringList serverArguments() const override
    {
        return {"--max-buffered-mb", "64",     "--max-peer-buffered-mb", QString::number(peerMiB),
                "--stall-timeout",   "600000", "--body-time-per-mb",     "600000"};
    }
};

TEST_F(NeighbourhoodsTest, LeaveAnotherClientRoomToPush)
{
    std::vector<QString> tokens;
    for (int a = 0; a < addresses; ++a)
        tokens.push_back(tokenFrom(server->port(), loopbackAddress(a).c_str()));
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int a = 0; a < addresses; ++a) {
        held.push_back(std::make_unique<RawConnection>(server->port(), loopbackAddress(a).c_str()));
        held.back()->send("POST /api/sync/push HTTP/1.1\r\n" + bearerOf(tokens[std::size_t(a)]) +
                          "Content-Length: " + QByteArray::number(64 * shareMiB) + "\r\n\r\n" +
                          QByteArray(peerMiB * shareMiB - 64 * 1024, ' '));
    }
    // The held bodies have been read once a later request of their last peer is answered.
    RawConnection after(server->port(), loopbackAddress(addresses - 1).c_str());
    after.send("GET /api/sign-in/providers HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(after.readHead(shareAnswerMs));

    const QString token = anonymousToken();
    const HttpProbe::Reply pushed =
        push(token, {wireClip(newId(), QString(600 * 1024, u'h'), at(1))});

    EXPECT_EQ(pushed.status, 200) << pushed.body.toStdString();
}

// A push whose body arrives at its pace, beside an idle connection of the same address,
// when a third connection of that address comes: the idle one makes room. The pace asked is
// a MiB in ten minutes, which a few KiB at each turn of the test keeps on a busy machine.
class ProgressTest : public ServerTest
{
protected:
    static constexpr int graceMs = 300;

    QStringList serverArguments() const override
    {
        return {"--max-peer-connections", "2",     "--progress-grace", QString::number(graceMs),
                "--body-time-per-mb",     "600000"};
    }
};

TEST_F(ProgressTest, KeepsABodyArrivingAtItsPaceAndClosesAnIdleConnectionAbortively)
{
    const QString token = anonymousToken();
    const QByteArray body =
        QJsonDocument(
            QJsonObject{{"clips", QJsonArray{wireClip(newId(), QString(shareMiB, u'a'), at(1))}}})
            .toJson(QJsonDocument::Compact);
    RawConnection pushing(server->port(), "127.0.0.2");
    pushing.send("POST /api/sync/push HTTP/1.1\r\n" + bearerOf(token) +
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
    RawConnection idle(server->port(), "127.0.0.2");
    idle.send("GET /api/sign-in/providers HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(idle.readHead(shareAnswerMs));

    // The body goes a few KiB at a time while a newcomer of the address is refused, until the
    // idle connection has stalled for its grace and makes room.
    constexpr qsizetype step = 4 * 1024;
    qsizetype sent = 0;
    int newcomerStatus = 0;
    const bool admitted = eventually(
        [&] {
            sent += pushing.send(body.mid(sent, std::min(step, body.size() - sent - 1)));
            RawConnection newcomer(server->port(), "127.0.0.2");
            newcomer.send("GET /api/sign-in/providers HTTP/1.1\r\nConnection: close\r\n\r\n");
            newcomer.readUntilClosed(shareAnswerMs);
            newcomerStatus = newcomer.status();
            return newcomerStatus != 0;
        },
        shareAnswerMs);
    pushing.send(body.mid(sent));

    ASSERT_TRUE(admitted);
    EXPECT_EQ(newcomerStatus, 200);
    ASSERT_TRUE(pushing.readHead(shareAnswerMs));
    EXPECT_EQ(pushing.status(), 200);
    EXPECT_TRUE(idle.wasReset());
}

TEST_F(ProgressTest, ClosesAConnectionWhosePeerTakesNoneOfItsAnswersAbortively)
{
    const QString token = anonymousToken();
    // Pages of about 60 KB, below the answers counted in the budget; sixteen of them pass
    // what the kernel takes for a peer.
    ASSERT_EQ(push(token, {wireClip(newId(), QString(60 * 1000, u'u'), at(1))}).status, 200);
    std::vector<std::unique_ptr<RawConnection>> unread;
    for (int i = 0; i < 2; ++i) {
        unread.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.2", 5000,
                                                         unreadReceiveBuffer));
        unread.back()->send(
            ("GET /api/sync/pull?since=0 HTTP/1.1\r\n" + bearerOf(token) + "\r\n").repeated(48));
    }
    for (const std::unique_ptr<RawConnection> &connection : unread)
        ASSERT_TRUE(connection->readHead(shareAnswerMs));

    // Until the unread answers have stalled for their grace, a newcomer is refused.
    int newcomerStatus = 0;
    const bool admitted = eventually(
        [&] {
            RawConnection newcomer(server->port(), "127.0.0.2");
            newcomer.send("GET /api/sign-in/providers HTTP/1.1\r\nConnection: close\r\n\r\n");
            newcomer.readUntilClosed(shareAnswerMs);
            newcomerStatus = newcomer.status();
            return newcomerStatus != 0;
        },
        shareAnswerMs);

    ASSERT_TRUE(admitted);
    EXPECT_EQ(newcomerStatus, 200);
    EXPECT_TRUE(unread[0]->wasReset() || unread[1]->wasReset());
}

// What the kernel holds unsent, or not yet acknowledged, on the server's end of a loopback
// connection from the given port: -1 when it has no such connection.
qsizetype unsentOnServerEnd(quint16 serverPort, quint16 clientPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // Fields: sl, local address:port, remote address:port, state, tx_queue:rx_queue, ...
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5 || fields[1].split(':').value(1).toUInt(nullptr, 16) != serverPort ||
            fields[2].split(':').value(1).toUInt(nullptr, 16) != clientPort)
            continue;
        return fields[4].split(':').value(0).toLongLong(nullptr, 16);
    }
    return -1;
}

TEST_F(ProgressTest, HoldsNoMoreUnsentInTheKernelThanASendBufferForAPeerThatReadsNothing)
{
    const QString token = anonymousToken();
    ASSERT_EQ(push(token, {wireClip(newId(), QString(60 * 1000, u'u'), at(1))}).status, 200);
    const QByteArray pull = "GET /api/sync/pull?since=0 HTTP/1.1\r\n" + bearerOf(token) + "\r\n";
    RawConnection probe(server->port());
    probe.send(pull);
    ASSERT_TRUE(probe.readAnswer(shareAnswerMs));
    const qsizetype answerBytes = probe.received().size();
    // Sixteen pipelined pulls: the kernel's own sizing would take most of their answers at
    // once, a megabyte that no budget counts, on every such connection.
    constexpr int pulls = 16;
    RawConnection unread(server->port(), "127.0.0.2", 5000, unreadReceiveBuffer);
    unread.send(pull.repeated(pulls));
    const auto unsent = [&] { return unsentOnServerEnd(server->port(), unread.localPort()); };
    // Most of the first answer waits in the kernel; what the peer's window took of it does not.
    ASSERT_TRUE(eventually([&] { return unsent() >= answerBytes / 2; }, shareAnswerMs));

    qsizetype mostUnsent = unsent();
    const bool whole = unread.readBytes(pulls * answerBytes, shareAnswerMs,
                                        [&] { mostUnsent = std::max(mostUnsent, unsent()); });

    EXPECT_TRUE(whole);
    // The send buffer of 64 KiB, which the kernel doubles for its bookkeeping.
    EXPECT_LE(mostUnsent, 128 * 1024);
}

// Change-notice WebSockets opened from many addresses or one, each address with several
// accounts, until the caps hold them; the client opened its own before.
struct HeldSockets
{
    const char *name;
    int addresses;
    int accountsPerAddress;
    int socketsPerAccount;
};

void PrintTo(const HeldSockets &shape, std::ostream *out)
{
    *out << shape.name;
}

class SocketShareTest : public ServerTest, public testing::WithParamInterface<HeldSockets>
{
protected:
    QStringList serverArguments() const override
    {
        return {"--max-connections", "40", "--max-peer-connections", "8",
                "--max-sockets",     "24", "--max-peer-sockets",     "4"};
    }

    std::vector<std::unique_ptr<RawConnection>> hold(const HeldSockets &shape)
    {
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int a = 0; a < shape.addresses; ++a) {
            const std::string address = loopbackAddress(a);
            for (int t = 0; t < shape.accountsPerAddress; ++t) {
                const QString token = tokenFrom(server->port(), address.c_str());
                for (int c = 0; c < shape.socketsPerAccount; ++c) {
                    held.push_back(
                        std::make_unique<RawConnection>(server->port(), address.c_str()));
                    held.back()->send("GET /ws HTTP/1.1\r\nHost: x\r\n" + bearerOf(token) +
                                      "Connection: Upgrade\r\nUpgrade: websocket\r\n"
                                      "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: "
                                      "dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
                    held.back()->readHead(shareAnswerMs);
                }
            }
        }
        return held;
    }
};

TEST_P(SocketShareTest, AnswersAFreshClientAndKeepsItsChangeNotices)
{
    const QString token = anonymousToken();
    SocketProbe notices;
    ASSERT_TRUE(notices.open(server->baseUrl(), token)) << notices.error().toStdString();
    ASSERT_TRUE(notices.waitForMessage("hello"));
    const std::vector<std::unique_ptr<RawConnection>> held = hold(GetParam());

    QList<int> statuses;
    for (int i = 0; i < 20; ++i) {
        RawConnection fresh(server->port());
        fresh.send("GET /api/sign-in/providers HTTP/1.1\r\nConnection: close\r\n\r\n");
        fresh.readUntilClosed(shareAnswerMs);
        statuses.append(fresh.status());
    }
    ASSERT_EQ(push(token, QJsonArray{wireClip(newId(), "noticed", at(1))}).status, 200);

    EXPECT_THAT(statuses, Each(Eq(200)));
    EXPECT_TRUE(notices.waitForMessage("changed"));
}

INSTANTIATE_TEST_SUITE_P(Hostile, SocketShareTest,
                         testing::Values(HeldSockets{"FromManyAddresses", 8, 2, 4},
                                         HeldSockets{"FromOneAddress", 1, 8, 8}),
                         [](const testing::TestParamInfo<HeldSockets> &info) {
                             return info.param.name;
                         });

// Requests of one account and address that wait for their large turn: a small request of
// that address, or another account's pull there, is answered before they are all served.
struct LargeRequests
{
    const char *name;
    bool pushes;              // else pulls of a large page
    bool anotherAccountsPull; // else the account's own small request
};

void PrintTo(const LargeRequests &shape, std::ostream *out)
{
    *out << shape.name;
}

class SmallTurnTest : public ServerTest, public testing::WithParamInterface<LargeRequests>
{
protected:
    static constexpr int largeRequests = 24;

    QStringList serverArguments() const override
    {
        return {"--max-answers-mb", "1024", "--max-buffered-mb", "1024", "--filer-delay", "600000"};
    }
};

TEST_P(SmallTurnTest, AnswersASmallRequestBeforeTheSameAddresssLargeOnes)
{
    const QString token = anonymousToken();
    ASSERT_EQ(push(token, {wireClip(newId(), QString(6 * shareMiB, u's'), at(1))}).status, 200);
    const QByteArray pushBody =
        QJsonDocument(QJsonObject{{"clips", QJsonArray{wireClip(
                                                newId(), QString(3 * shareMiB, u'b'), at(2))}}})
            .toJson(QJsonDocument::Compact);
    const QByteArray large =
        GetParam().pushes
            ? "POST /api/sync/push HTTP/1.1\r\n" + bearerOf(token) +
                  "Content-Length: " + QByteArray::number(pushBody.size()) + "\r\n\r\n" + pushBody
            : "GET /api/sync/pull?since=0 HTTP/1.1\r\n" + bearerOf(token) + "\r\n";
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < largeRequests; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.2"));
        waiting.back()->send(large);
    }
    // Once the first is answered the others have arrived and wait for their turn.
    ASSERT_TRUE(waiting.front()->readHead(shareAnswerMs));

    RawConnection small(server->port(), "127.0.0.2");
    small.send(GetParam().anotherAccountsPull
                   ? "GET /api/sync/pull?since=0 HTTP/1.1\r\n" + bearerOf(anonymousToken()) + "\r\n"
                   : "GET /api/account HTTP/1.1\r\n" + bearerOf(token) + "\r\n");
    ASSERT_TRUE(small.readHead(shareAnswerMs));
    const auto answered = std::count_if(waiting.begin(), waiting.end(), [](const auto &request) {
        request->readHead(0);
        return request->status() != 0;
    });

    EXPECT_EQ(small.status(), 200);
    EXPECT_LT(answered, largeRequests);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, SmallTurnTest,
    testing::Values(LargeRequests{"PullsOfLargePages", false, false},
                    LargeRequests{"PushesOfLargeBodies", true, false},
                    LargeRequests{"PullsOfLargePagesThenAnotherAccountsPull", false, true}),
    [](const testing::TestParamInfo<LargeRequests> &info) { return info.param.name; });

// A request whose peer closes its connection while the request waits for its turn is never
// served: a large push so closed stores nothing, one behind it on an open connection does.
class GoneBeforeItsTurnTest : public ServerTest
{
protected:
    static constexpr int largeRequests = 12;

    QStringList serverArguments() const override
    {
        return {"--max-buffered-mb", "1024", "--filer-delay", "600000"};
    }

    QByteArray pushOf(const QString &token, const QJsonObject &clip)
    {
        const QByteArray body =
            QJsonDocument(QJsonObject{{"clips", QJsonArray{clip}}}).toJson(QJsonDocument::Compact);
        return "POST /api/sync/push HTTP/1.1\r\n" + bearerOf(token) +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
};

TEST_F(GoneBeforeItsTurnTest, StoresNothingOfAPushWhoseConnectionClosed)
{
    const QString token = anonymousToken();
    std::vector<std::unique_ptr<RawConnection>> ahead;
    for (int i = 0; i < largeRequests; ++i) {
        ahead.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.2"));
        ahead.back()->send(pushOf(token, wireClip(newId(), QString(shareMiB, u'b'), at(2))));
    }
    const QString goneId = newId();
    const QString keptId = newId();
    {
        RawConnection gone(server->port(), "127.0.0.2");
        gone.send(pushOf(token, wireClip(goneId, QString(8 * 1024, u'g'), at(3))));
    }
    RawConnection kept(server->port(), "127.0.0.2");
    kept.send(pushOf(token, wireClip(keptId, QString(8 * 1024, u'k'), at(3))));
    ASSERT_TRUE(kept.readHead(shareAnswerMs));
    ASSERT_EQ(kept.status(), 200);

    const QHash<QString, QJsonObject> stored = pullAll(token);
    EXPECT_TRUE(stored.contains(keptId));
    EXPECT_FALSE(stored.contains(goneId));
}

struct SocketKey
{
    const char *name;
    QByteArray key;
    int status;
};

void PrintTo(const SocketKey &key, std::ostream *out)
{
    *out << key.name;
}

class SocketKeyTest : public ServerTest, public testing::WithParamInterface<SocketKey>
{};

TEST_P(SocketKeyTest, UpgradesOnlyWithASixteenByteNonce)
{
    RawConnection connection(server->port());

    connection.send("GET /ws HTTP/1.1\r\nHost: x\r\n" + bearerOf(anonymousToken()) +
                    "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n" +
                    "Sec-WebSocket-Key: " + GetParam().key + "\r\n\r\n");

    ASSERT_TRUE(connection.readHead(shareAnswerMs));
    EXPECT_EQ(connection.status(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SocketKeyTest,
    testing::Values(SocketKey{"SixteenBytes", "dGhlIHNhbXBsZSBub25jZQ==", 101},
                    SocketKey{"EightBytes", "AAECAwQFBgc=", 400},
                    SocketKey{"SeventeenBytes", "AAECAwQFBgcICQoLDA0ODxA=", 400},
                    SocketKey{"NotBase64", "not a nonce at all!!!!!!", 400},
                    SocketKey{"Unpadded", "dGhlIHNhbXBsZSBub25jZQ", 400}),
    [](const testing::TestParamInfo<SocketKey> &info) { return info.param.name; });

struct AddressPair
{
    const char *name;
    const char *first;
    const char *second;
    bool shared;
};

void PrintTo(const AddressPair &pair, std::ostream *out)
{
    *out << pair.name;
}

class AddressRateShareTest : public testing::TestWithParam<AddressPair>
{};

TEST_P(AddressRateShareTest, CountsAnIpv6AddressByItsSlash64)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    AddressRate rate(1, [now] { return now; });

    ASSERT_FALSE(rate.take(QHostAddress(QLatin1String(GetParam().first))));

    EXPECT_EQ(rate.take(QHostAddress(QLatin1String(GetParam().second))).has_value(),
              GetParam().shared);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressRateShareTest,
    testing::Values(AddressPair{"SameSlash64", "2001:db8:1:2::1", "2001:db8:1:2:ffff::9", true},
                    AddressPair{"NextSlash64", "2001:db8:1:2::1", "2001:db8:1:3::1", false},
                    AddressPair{"MappedIpv4", "192.0.2.7", "::ffff:192.0.2.7", true},
                    AddressPair{"OtherIpv4", "192.0.2.7", "192.0.2.8", false}),
    [](const testing::TestParamInfo<AddressPair> &info) { return info.param.name; });

} // namespace

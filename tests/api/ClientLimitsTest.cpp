/*
 * Checks the deadlines and size caps that CallLimits sets on APIClient, using a StreamingResponder
 * that trickles or streams its body. A trickled answer must fail with TimeoutError at the JSON or
 * picture deadline. An oversized answer, with a Content-Length above the cap or streamed without
 * one, must fail with ProtocolFailure without the process's peak memory rising far past the cap.
 * In each case the client must drop the connection. The fixture builds each client with the chosen
 * limits and stores tok-1 under its token service. Memory is read from Linux's /proc.
 */
#include "Await.h"
#include "FakeSecrets.h"
#include "StreamingResponder.h"
#include "api/APIClient.h"
#include "api/TransportError.h"
#include "common/Eventually.h"
#include "common/TestBuild.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

constexpr qint64 MiB = 1024 * 1024;

// A figure of /proc/self/status in KiB, such as "VmRSS" or "VmHWM".
qint64 memoryKiB(const QByteArray &field)
{
    // Reads a line such as "VmRSS:   12345 kB" and returns 12345. It returns -1 if the file cannot
    // be opened or the field is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Matching on the field name followed by ':' keeps one field from matching another that
        // starts with the same letters.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak figure afresh from the current one.
void resetPeakMemory()
{
    // On Linux, writing "5" to clear_refs resets the peak resident size (VmHWM) to the current
    // one. If the file cannot be opened, the old peak stays.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

using Call = std::function<std::optional<TransportError>(const APIClient &)>;

const Call jsonCall = [](const APIClient &client) {
    // Yields the TransportError if the call fails with one, so each test can check the error's
    // code.
    return failureOf<TransportError>(
        client.skillRepo(QStringLiteral("acme"), QStringLiteral("skills")));
};
const Call pictureCall = [](const APIClient &client) {
    return failureOf<TransportError>(client.downloadMedia(
        QUuid::fromString(QStringLiteral("6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f"))));
};

class ClientLimits : public testing::Test
{
protected:
    APIClient client(const QUrl &base, const CallLimits &limits) const
    {
        ClientEnvironment environment{secrets, folder.path(), QStringLiteral("device-7")};
        // Limits are set before construction, so the client is made with them.
        environment.limits = limits;
        const APIClient made(base, environment);
        // The token is stored after construction, because its service name comes from the client
        // that was made.
        secrets->items.insert(made.tokens().service(), "tok-1");
        return made;
    }

    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    QTemporaryDir folder;
};

struct Deadline
{
    const char *name;
    CallLimits limits;
    Call call;
};

void PrintTo(const Deadline &deadline, std::ostream *out)
{
    *out << deadline.name;
}

class TricklingAnswer : public ClientLimits, public testing::WithParamInterface<Deadline>
{};

TEST_P(TricklingAnswer, FailsAtTheCallsDeadline)
{
    StreamingResponder responder(StreamingResponder::Body::Trickle, 1000);
    const APIClient api = client(responder.base(), GetParam().limits);
    QElapsedTimer clock;
    clock.start();

    const std::optional<TransportError> error = GetParam().call(api);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), QNetworkReply::TimeoutError);
    // The deadline is 300 ms: at least 250 ms allows for timer slack, and under 10 s shows that
    // the other limit of 60 s did not fire.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 10'000);
    // The client drops the connection at its deadline rather than reading on.
    EXPECT_TRUE(eventually([&] { return responder.openConnections() == 0; }, 15'000));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TricklingAnswer,
    testing::Values(Deadline{"Json", CallLimits{.jsonDeadline = 300ms, .pictureDeadline = 60s},
                             jsonCall},
                    Deadline{"Picture", CallLimits{.jsonDeadline = 60s, .pictureDeadline = 300ms},
                             pictureCall}),
    [](const testing::TestParamInfo<Deadline> &info) { return info.param.name; });

struct Oversize
{
    const char *name;
    Call call;
    qint64 cap;
    bool declared; // with a Content-Length above the cap, else streamed without one
};

void PrintTo(const Oversize &oversize, std::ostream *out)
{
    *out << oversize.name;
}

class OversizeAnswer : public ClientLimits, public testing::WithParamInterface<Oversize>
{};

TEST_P(OversizeAnswer, FailsOnceItPassesTheCap)
{
    const Oversize &oversize = GetParam();
    // Declared cases announce one byte more than the cap in Content-Length. Streamed cases send no
    // length, so the cap can only be found while reading.
    StreamingResponder responder(StreamingResponder::Body::Stream,
                                 oversize.declared ? std::optional(oversize.cap + 1)
                                                   : std::nullopt);
    const APIClient api = client(responder.base(), CallLimits());
    // Takes the resident size before the call and resets the peak, so the difference measures only
    // this call.
    const qint64 idleKiB = memoryKiB("VmRSS");
    resetPeakMemory();

    const std::optional<TransportError> error = oversize.call(api);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), QNetworkReply::ProtocolFailure);
    // Skipped under sanitizers, which change memory use.
    if (!TestBuild::sanitized) {
        // Allows the cap plus 32 MiB of overhead, in KiB. A cap of 8 MiB, for example, would allow
        // 40960 KiB above the idle size.
        EXPECT_LE(memoryKiB("VmHWM") - idleKiB, (oversize.cap + 32 * MiB) / 1024);
    }
    // The client drops the connection rather than reading the rest of the answer.
    EXPECT_TRUE(eventually([&] { return responder.openConnections() == 0; }, 15'000));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, OversizeAnswer,
    testing::Values(Oversize{"JsonDeclared", jsonCall, CallLimits().jsonCap, true},
                    Oversize{"JsonStreamed", jsonCall, CallLimits().jsonCap, false},
                    Oversize{"PictureDeclared", pictureCall, CallLimits().pictureCap, true},
                    Oversize{"PictureStreamed", pictureCall, CallLimits().pictureCap, false}),
    [](const testing::TestParamInfo<Oversize> &info) { return info.param.name; });

} // namespace

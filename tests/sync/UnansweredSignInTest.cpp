#include "SyncTestSupport.h"
#include "api/ServerRelay.h"
#include "api/TransportError.h"
#include "server/HttpProbe.h"

using namespace Qt::StringLiterals;
using Hold = ServerRelay::Hold;

namespace {

const QString bea = u"bea@example.com"_s;
const QByteArray verifyPath = "/api/auth/sign-in/email-otp";

// Far beyond what the server takes for these calls, even under the sanitizers.
std::chrono::milliseconds shortLimit()
{
    return std::chrono::milliseconds(TestBuild::scaledMs(2000));
}

struct UnansweredCase
{
    const char *name;
    Hold hold;
    CallLimits limits;
};

std::ostream &operator<<(std::ostream &out, const UnansweredCase &c)
{
    return out << c.name;
}

// A sign-in from an anonymous library through the real server, behind a relay that keeps
// the answer from the device as the test asks.
class RelayedSignIn : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errors().toStdString(); }

    // Rows counted in the server's own file: a table, and what they must match.
    qint64 onServer(const QString &rows) const
    {
        const auto database =
            Database::openFile(QDir(server.dataFolder()).filePath(u"server.sqlite"_s));
        return database->read([&](Connection &db) {
            return *db.firstRow(u"SELECT count(*) AS n FROM "_s + rows, {},
                                [](const Row &row) { return row.integer(u"n"_s); });
        });
    }

    // The anonymous library on the server, and a code mailed for the address.
    QString readyToSignIn(Device &device)
    {
        device.addText(u"copied before signing in"_s);
        device.start();
        EXPECT_TRUE(device.engine->account() && device.engine->account()->anonymous);
        settled(device.engine->sendCode(bea));
        return mailedCode(server, bea);
    }

    ServerProcess server;
    ServerRelay relay{server.baseUrl()};
};

// The server completes the sign-in while the device no longer waits for it: the merge of a
// large library outlasts the client's limits, or the connection closes before the answer.
class UnansweredSignIn : public RelayedSignIn, public testing::WithParamInterface<UnansweredCase>
{};

// The form is told it worked, the device is signed in to the account with its library, and
// no account but that one exists: the session the sign-in was asked under went over to it.
TEST_P(UnansweredSignIn, EndsSignedInToTheAccountWithNoOtherAccountMade)
{
    Device device(relay.base(), nullptr, GetParam().limits);
    const QString code = readyToSignIn(device);
    const std::optional<QString> asked = device.api.tokens().read();

    relay.hold(verifyPath, GetParam().hold);
    settled(device.engine->signIn(bea, code));
    EXPECT_GE(relay.served(verifyPath), 1);
    ASSERT_TRUE(device.engine->account());
    EXPECT_EQ(device.engine->account()->email, bea);
    EXPECT_FALSE(device.engine->account()->anonymous);
    EXPECT_EQ(device.api.tokens().read(), asked);

    device.syncNow();
    EXPECT_EQ(device.engine->lastError(), std::nullopt);
    EXPECT_EQ(device.engine->account()->email, bea);
    EXPECT_EQ(onServer(u"account"_s), 1);
    EXPECT_EQ(onServer(u"account WHERE anonymous = 0"_s), 1);
    EXPECT_EQ(onServer(u"clip WHERE text = 'copied before signing in'"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, UnansweredSignIn,
    testing::Values(UnansweredCase{"silence", Hold::Withhold, CallLimits{.silence = shortLimit()}},
                    UnansweredCase{"deadline", Hold::Withhold,
                                   CallLimits{.jsonDeadline = shortLimit()}},
                    UnansweredCase{"connectionClosed", Hold::CutOff, CallLimits{}}),
    [](const testing::TestParamInfo<UnansweredCase> &info) { return info.param.name; });

struct AnsweredCase
{
    const char *name;
    bool passMeanwhile;
};

std::ostream &operator<<(std::ostream &out, const AnsweredCase &c)
{
    return out << c.name;
}

class AnsweredSignIn : public RelayedSignIn, public testing::WithParamInterface<AnsweredCase>
{};

// The answer arrives, at once or after a pass has run under the token the sign-in was asked
// with (its calls may leave before the answer comes and reach the server after the sign-in
// is done, and read the account the session has gone over to): the device goes on signed in
// under the new token, the one session left, its library pushed to the account once.
TEST_P(AnsweredSignIn, LeavesTheNewTokenTheOnlySession)
{
    Device device(relay.base());
    const QString code = readyToSignIn(device);
    const std::optional<QString> asked = device.api.tokens().read();
    QList<QUuid> pushed;
    QObject::connect(device.engine.get(), &SyncEngine::pushSent, device.engine.get(),
                     [&pushed](const QList<QUuid> &ids) { pushed.append(ids); });

    relay.hold(verifyPath, Hold::Release);
    const QFuture<void> signingIn = device.engine->signIn(bea, code);
    ASSERT_TRUE(eventually([&] { return relay.waiting(verifyPath) == 1; }));
    if (GetParam().passMeanwhile)
        device.syncNow();
    relay.release(verifyPath);
    settled(signingIn);
    ASSERT_NE(device.api.tokens().read(), asked);

    device.syncNow();
    EXPECT_EQ(device.engine->lastError(), std::nullopt);
    EXPECT_EQ(device.engine->hold(), SyncHold::None);
    ASSERT_TRUE(device.engine->account());
    EXPECT_EQ(device.engine->account()->email, bea);
    EXPECT_EQ(onServer(u"session"_s), 1);
    EXPECT_EQ(HttpProbe(server.baseUrl()).get("/api/account", *asked).status, 401);
    EXPECT_EQ(pushed.size(), 1) << "the one clip, pushed again for the account once";
}

INSTANTIATE_TEST_SUITE_P(Answers, AnsweredSignIn,
                         testing::Values(AnsweredCase{"atOnce", false},
                                         AnsweredCase{"afterAPass", true}),
                         [](const testing::TestParamInfo<AnsweredCase> &info) {
                             return info.param.name;
                         });

// The sign-in never reached the server: once followed to its limit, it fails as it came, and
// the device keeps its own anonymous account; a new code then signs it in.
TEST(UnansweredSignInNeverServed, FailsAndKeepsTheAnonymousAccount)
{
    ServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
    ServerRelay relay(server.baseUrl());
    Device device(relay.base(), nullptr, CallLimits{.silence = shortLimit()});
    device.addText(u"copied before signing in"_s);
    device.start();
    settled(device.engine->sendCode(bea));
    const std::optional<AccountInfo> anonymous = device.engine->account();

    relay.hold(verifyPath, Hold::Swallow);
    EXPECT_THROW(settled(device.engine->signIn(bea, mailedCode(server, bea))), TransportError);
    EXPECT_EQ(relay.served(verifyPath), 0);
    EXPECT_EQ(device.engine->account(), anonymous);
    device.syncNow();
    EXPECT_EQ(device.engine->account(), anonymous);

    relay.release(verifyPath);
    settled(device.engine->sendCode(bea));
    settled(device.engine->signIn(bea, mailedCode(server, bea)));
    EXPECT_EQ(device.engine->account()->email, bea);
}

} // namespace

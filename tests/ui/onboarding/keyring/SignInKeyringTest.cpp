#include "../SignInFixture.h"
#include "api/KeyringControl.h"
#include "api/SecretServiceBackend.h"

using namespace Qt::StringLiterals;
using Step = SignInFormState::Step;
using Provider = BrowserSignIn::Provider;

// The sign-in form against the real server, the session kept by a real GNOME Keyring. These
// tests run only on the private session bus that run-on-private-bus.sh sets up.
namespace {

const QString locked = u"Your keyring is locked. Unlock it, then try again."_s;
const QString silent = u"Your keyring isn't answering. Try again in a moment."_s;

class SignInKeyringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QUILLMOOR_PRIVATE_BUS"))
            GTEST_SKIP() << "needs run-on-private-bus.sh";
        ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
        fixture.library.secretStore = keyring;
        fixture.library.makeModel(server.baseUrl());
        flow = std::make_unique<SignInFormState>(fixture.parts(), fixture.environment());
        // An anonymous session, kept in the keyring, as the first pass makes it.
        settled(fixture.model().sync()->ensureSessionPublic());
    }

    // What the form says after the user asks for a code, and after pressing Google.
    std::pair<std::optional<QString>, std::optional<QString>> messages()
    {
        flow->setEmail(u"ann@example.com"_s);
        flow->sendCode();
        settle();
        const std::optional<QString> byEmail = flow->error();
        flow->handOff(Provider::Google).press();
        settle();
        return {byEmail, flow->error()};
    }

    void settle()
    {
        ASSERT_TRUE(
            eventually([&] { return !flow->busy() && !flow->handOff(Provider::Google).busy(); }));
    }

    ServerProcess server{{u"--dev-provider"_s}};
    std::shared_ptr<SecretServiceBackend> keyring =
        std::make_shared<SecretServiceBackend>(std::chrono::milliseconds(500));
    KeyringControl control;
    SignInFixture fixture{server.baseUrl()};
    std::unique_ptr<SignInFormState> flow;
};

TEST_F(SignInKeyringTest, ALockedOrStoppedKeyringIsWhatTheFormBlames)
{
    ASSERT_EQ(control.lockLogin(), QString());
    EXPECT_EQ(messages(), std::pair(std::optional(locked), std::optional(locked)));
    ASSERT_EQ(control.unlockLogin(), QString());

    ASSERT_TRUE(control.stop());
    EXPECT_EQ(messages(), std::pair(std::optional(silent), std::optional(silent)));
    control.resume();
    // As the message asks: a moment, until the keyring answers again.
    ASSERT_TRUE(eventually([&] {
        return keyring->lookup(u"quillmoor.answering"_s).status !=
               SecretBackend::Lookup::Status::Silent;
    }));

    flow->setError(std::nullopt);
    flow->sendCode();
    settle();
    EXPECT_EQ(flow->step(), Step::Code) << flow->error().value_or(QString()).toStdString();
}

} // namespace

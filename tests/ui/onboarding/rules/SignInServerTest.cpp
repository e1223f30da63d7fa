/*
 * Drives SignInFormState against a real server started with its development provider, over both
 * the mailed-code path and the browser hand-off. Each test builds the form from the fixture's
 * parts and environment and starts an action. It then waits with settle until the form and both
 * hand-offs are idle, and checks the step, the message and the account the server holds.
 * WaitingBrowserTest routes the browser so no answer comes back, and a hand-off stays waiting
 * until it is cancelled or replaced. KeyringOutOfReachTest stores a token and then marks the fake
 * keyring locked or silent, to check the message that both paths show.
 */
#include "../SignInFixture.h"
#include "api/SyncMessages.h"
#include "shell/LogLines.h"
#include "ui/onboarding/model/BrowserHandOff.h"

using namespace Qt::StringLiterals;
using Step = SignInFormState::Step;
using Provider = BrowserSignIn::Provider;

namespace {

// The real server, with its development provider standing in for Google.
class SignInServerTest : public testing::Test
{
protected:
    // Every test needs the server up; if it failed to start, the failure message carries the
    // server's own errors.
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errors().toStdString(); }

    // Waits until neither the form nor either provider's hand-off is busy, so the checks that
    // follow see the end of a send, check or hand-off rather than a state partway through.
    void settle(SignInFormState &flow)
    {
        ASSERT_TRUE(eventually([&] {
            return !flow.busy() && !flow.handOff(Provider::Google).busy() &&
                   !flow.handOff(Provider::Apple).busy();
        }));
    }

    ServerProcess server{{u"--dev-provider"_s}};
    // Members are built top to bottom, so this order matters: the fixture takes the server's base
    // URL, and the flow takes the fixture's parts and environment.
    SignInFixture fixture{server.baseUrl()};
    SignInFormState flow{fixture.parts(), fixture.environment()};
    // Counts calls of the onSignedIn callback in the tests that set one.
    int signedIn = 0;
};

TEST_F(SignInServerTest, AMailedCodeSignsInTheAddressTypedWithSpaces)
{
    flow.setOnSignedIn([this] { ++signedIn; });
    // The spaces stay in the field and in the sent text, while the server mails and signs in the
    // trimmed address, as the checks below show.
    flow.setEmail(u" ann@example.com "_s);
    flow.sendCode();
    // Right after sendCode, before any answer, the button reads as sending and cannot be pressed
    // again.
    EXPECT_EQ(flow.sendLabel(), u"Sending…"_s);
    EXPECT_FALSE(flow.canSend());
    settle(flow);
    // If the send did not reach the code step, the failure message shows the form's error.
    ASSERT_EQ(flow.step(), Step::Code) << flow.error().value_or(QString()).toStdString();
    EXPECT_EQ(flow.sentText(), u"We sent a 6-digit code to  ann@example.com ."_s);

    // The code is looked up under the trimmed address, the one the server mailed.
    flow.setCode(mailedCode(server, u"ann@example.com"_s));
    flow.verify();
    EXPECT_EQ(flow.verifyLabel(), u"Checking…"_s);
    settle(flow);

    // A successful check returns the form to the email step, keeps the typed address, empties the
    // code and clears any message.
    EXPECT_EQ(flow.step(), Step::Email);
    EXPECT_EQ(flow.email(), u" ann@example.com "_s);
    EXPECT_EQ(flow.code(), QString());
    EXPECT_EQ(flow.error(), std::nullopt);
    EXPECT_EQ(signedIn, 1);
    EXPECT_EQ(fixture.accountOnServer().email, u"ann@example.com"_s);
}

// The form may close while its send or check runs: both go on, and a successful check still
// replaces the account the model showed with the one the engine read as it signed in (the
// engine is not running here, so no pass brings it).
TEST_F(SignInServerTest, SendAndCheckGoOnAfterTheFormCloses)
{
    // Its own form, so it can be destroyed while its send still runs.
    auto closing = std::make_unique<SignInFormState>(fixture.parts(), fixture.environment());
    closing->setEmail(u"ann@example.com"_s);
    closing->sendCode();
    // Destroying the form here is the point: the mailed code turning up below shows the send went
    // on without it.
    closing.reset();
    QString code;
    ASSERT_TRUE(eventually([&] {
        code = mailedCode(server, u"ann@example.com"_s);
        return !code.isEmpty();
    }));

    // Marks the model anonymous, so only the finished check can bring ann's address into it.
    fixture.model().setAccount(AccountInfo{.userId = u"anonymous"_s});
    closing = std::make_unique<SignInFormState>(fixture.parts(), fixture.environment());
    closing->setEmail(u"ann@example.com"_s);
    closing->setCode(code);
    closing->verify();
    closing.reset();

    EXPECT_TRUE(eventually([&] {
        return fixture.model().account() &&
               fixture.model().account()->email == u"ann@example.com"_s;
    }));
    EXPECT_EQ(fixture.accountOnServer().email, u"ann@example.com"_s);
}

TEST_F(SignInServerTest, AWrongCodeKeepsTheCodeStepAndTheCodeTyped)
{
    flow.setEmail(u"ann@example.com"_s);
    flow.sendCode();
    settle(flow);
    ASSERT_EQ(flow.step(), Step::Code);
    const QString right = mailedCode(server, u"ann@example.com"_s);
    // Any six digits other than the mailed ones: if the mailed code is 000000 the wrong one is
    // 111111, otherwise it is 000000.
    const QString wrong = right == u"000000"_s ? u"111111"_s : u"000000"_s;

    flow.setCode(wrong);
    flow.verify();
    settle(flow);
    EXPECT_EQ(flow.step(), Step::Code);
    // The failed check leaves the typed code in place so it can be corrected.
    EXPECT_EQ(flow.code(), wrong);
    EXPECT_EQ(flow.error(), u"That code did not work. Try again or request a new one."_s);

    // A new check clears the message as it starts.
    flow.setCode(right);
    flow.verify();
    EXPECT_EQ(flow.error(), std::nullopt);
    settle(flow);
    EXPECT_EQ(flow.step(), Step::Email);
}

TEST_F(SignInServerTest, TheServerOffersItsDevelopmentProviderAsGoogleOnly)
{
    // Only the Google flag comes back set; the development provider is not offered as Apple.
    flow.loadProviders();
    ASSERT_TRUE(eventually([&] { return flow.providers().google; }));
    EXPECT_FALSE(flow.providers().apple);
}

TEST_F(SignInServerTest, ABrowserHandOffSignsInWhoeverTheProviderNames)
{
    fixture.opener.query = u"login=bob"_s;
    flow.setOnSignedIn([this] { ++signedIn; });
    flow.setError(u"an earlier message"_s);
    // Pressing clears the earlier message at once, before the hand-off ends.
    flow.handOff(Provider::Google).press();
    EXPECT_EQ(flow.error(), std::nullopt);
    settle(flow);

    EXPECT_EQ(flow.error(), std::nullopt);
    EXPECT_EQ(signedIn, 1);
    // Exactly one browser page opened for the one press.
    ASSERT_EQ(fixture.opener.opened.size(), 1);
    EXPECT_EQ(fixture.accountOnServer().email, u"bob@dev.invalid"_s);
}

// The welcome that started it may be closed while the browser is out: the sign-in runs on.
TEST_F(SignInServerTest, ABrowserHandOffRunsOnWhenItsFormIsGone)
{
    fixture.opener.query = u"login=bob"_s;
    auto form = std::make_unique<SignInFormState>(fixture.parts(), fixture.environment());
    // The form is destroyed straight after the press; the opened page and bob on the server show
    // that the hand-off ran on.
    form->handOff(Provider::Google).press();
    form.reset();

    EXPECT_TRUE(eventually([&] { return fixture.opener.opened.size() == 1; }));
    EXPECT_TRUE(eventually([&] { return fixture.emailOnServer() == u"bob@dev.invalid"_s; }));
}

TEST_F(SignInServerTest, ARefusalAtTheProviderEndsSilentlyWithOneLogLine)
{
    // With this query the provider refuses, so the hand-off ends in access_denied.
    fixture.opener.query = u"deny=1"_s;
    LogLines log;
    flow.handOff(Provider::Google).press();
    settle(flow);

    EXPECT_EQ(flow.error(), std::nullopt);
    EXPECT_TRUE(log.joined().contains(u"browser sign-in (google) ended: access_denied"_s))
        << log.joined().toStdString();
    // The refusal leaves the server's account anonymous.
    EXPECT_TRUE(fixture.accountOnServer().anonymous);
}

TEST_F(SignInServerTest, AProviderTheServerLacksIsUnavailableAndNotLogged)
{
    LogLines log;
    // The server has no Apple provider, so the press ends with a message, no page opened and no
    // log line.
    flow.handOff(Provider::Apple).press();
    settle(flow);

    EXPECT_EQ(flow.error(),
              u"Apple sign-in isn't available right now. Use an email code instead."_s);
    EXPECT_FALSE(log.joined().contains(u"browser sign-in"_s)) << log.joined().toStdString();
    EXPECT_TRUE(fixture.opener.opened.isEmpty());
}

// The browser never comes back on its own here: the page is opened but not followed.
class WaitingBrowserTest : public SignInServerTest
{
protected:
    void SetUp() override
    {
        SignInServerTest::SetUp();
        // Routes the fake opener through idle, which is built over an opener nothing else uses.
        fixture.opener.router = &idle;
    }
    // Must be declared before idle, which takes it by reference when it is built: members are
    // built in declaration order.
    BrowserOpener unused;
    URLRouter idle{unused};
};

TEST_F(WaitingBrowserTest, CancelEndsTheWaitWithoutAMessageOrALogLine)
{
    BrowserHandOff &google = flow.handOff(Provider::Google);
    google.press();
    // Cancels only once the router reports a sign-in waiting, so the cancel ends a real wait
    // rather than a press still starting.
    ASSERT_TRUE(eventually([&] { return fixture.router.signInWaiting(); }));
    LogLines log;
    // The log is captured only from here, so only lines written by the cancel and after it count.
    google.cancel();
    settle(flow);

    EXPECT_FALSE(google.busy());
    EXPECT_EQ(flow.error(), std::nullopt);
    EXPECT_FALSE(log.joined().contains(u"browser sign-in"_s)) << log.joined().toStdString();
}

TEST_F(WaitingBrowserTest, ANewerHandOffEndsTheWaitingOneSilently)
{
    BrowserHandOff &first = flow.handOff(Provider::Google);
    first.press();
    ASSERT_TRUE(eventually([&] { return fixture.router.signInWaiting(); }));
    // A second press of a waiting button is ignored.
    first.press();
    // The ignored second press opened no second page.
    EXPECT_EQ(fixture.opener.opened.size(), 1);

    // Another form's hand-off takes the browser over.
    SignInFormState other(fixture.parts(), fixture.environment());
    other.handOff(Provider::Google).press();
    // The other form's press opens a second page and ends the first hand-off without setting an
    // error on flow.
    ASSERT_TRUE(eventually([&] { return fixture.opener.opened.size() == 2; }));
    ASSERT_TRUE(eventually([&] { return !first.busy(); }));
    EXPECT_EQ(flow.error(), std::nullopt);
    EXPECT_TRUE(other.handOff(Provider::Google).busy());
    // Ends the remaining wait before the test finishes.
    other.handOff(Provider::Google).cancel();
    ASSERT_TRUE(eventually([&] { return !other.handOff(Provider::Google).busy(); }));
}

// The session token is in a keyring that cannot give it now: the form says so, whichever way
// the user signs in, instead of blaming the address or the connection.
struct KeyringCase
{
    // Pointer to the bool member of FakeSecrets that the case sets, locked or silent.
    bool FakeSecrets::*state;
    // The exact message the form must show for that state.
    const char *message;
};

class KeyringOutOfReachTest : public SignInServerTest,
                              public testing::WithParamInterface<KeyringCase>
{
protected:
    void SetUp() override
    {
        SignInServerTest::SetUp();
        FakeSecrets &secrets = *fixture.library.secrets;
        // Puts an item under the service name for this server's URL, so the keyring holds a token
        // that the flag set next keeps out of reach.
        secrets.items.insert(TokenStore::serviceFor(server.baseUrl()), "kept");
        // Sets the chosen flag to true through the member pointer; for the first case this is
        // secrets.locked.
        secrets.*GetParam().state = true;
    }
};

TEST_P(KeyringOutOfReachTest, TheFormSaysTheKeyringIsAtFault)
{
    flow.setEmail(u"ann@example.com"_s);
    flow.sendCode();
    settle(flow);
    EXPECT_EQ(flow.step(), Step::Email);
    EXPECT_EQ(flow.error(), QString::fromUtf8(GetParam().message));

    // Clears the first message, so the next check sees only a message set by the hand-off.
    flow.setError(std::nullopt);
    fixture.opener.query = u"login=bob"_s;
    flow.handOff(Provider::Google).press();
    settle(flow);
    EXPECT_EQ(flow.error(), QString::fromUtf8(GetParam().message));
    // No page was opened: the keyring fault stops the hand-off before the browser.
    EXPECT_TRUE(fixture.opener.opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Keyring, KeyringOutOfReachTest,
    testing::Values(
        KeyringCase{&FakeSecrets::locked, "Your keyring is locked. Unlock it, then try again."},
        KeyringCase{&FakeSecrets::silent, "Your keyring isn't answering. Try again in a moment."}));

} // namespace

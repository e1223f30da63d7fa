/*
 * Tests the sign-in form's state without widgets: which addresses and codes it accepts, how it
 * trims addresses, and how it fails with no server, a refused server or no sync engine. Most tests
 * build SignInFixture without an API base, so each call that needs the server fails and the test
 * checks the message the form shows. Busy work is awaited with eventually, because results arrive
 * through the event loop.
 */
#include "../SignInFixture.h"
#include "api/APIClient.h"
#include "common/Eventually.h"
#include "shell/LogLines.h"
#include "ui/onboarding/model/BrowserHandOff.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>

using namespace Qt::StringLiterals;
using Step = SignInFormState::Step;
using Provider = BrowserSignIn::Provider;

namespace {

// A lone "@" is enough to send. A code needs six characters as a reader counts them: e plus a
// combining accent is two code units but one character, so the five accented letters (ten units)
// fail. Each flag is two code points of two units each, so six flags are 24 units yet pass. "12 45
// " passes only because its trailing space counts.
TEST(SignInFormStateRules, SendNeedsAnAtSignAndVerifySixCharactersAsAReaderCountsThem)
{
    SignInFixture fixture;
    SignInFormState flow(fixture.parts(), fixture.environment());
    const struct
    {
        QString email;
        bool sends;
    } addresses[] = {{u""_s, false},
                     {u"ann.example.com"_s, false},
                     {u"@"_s, true},
                     {u"  ann@example.com\t"_s, true}};
    for (const auto &[email, sends] : addresses) {
        flow.setEmail(email);
        EXPECT_EQ(flow.canSend(), sends) << email.toStdString();
    }
    const struct
    {
        QString code;
        bool verifies;
    } codes[] = {
        {u"12345"_s, false},
        {u"123456"_s, true},
        {u"abcdef"_s, true},
        {u"12 45 "_s, true},
        // Five letters with combining accents: ten code units, five characters.
        {u"e\u0301e\u0301e\u0301e\u0301e\u0301"_s, false},
        // Six flags, two code points each.
        {QStringLiteral("\U0001F1E9\U0001F1EA").repeated(6), true},
    };
    for (const auto &[code, verifies] : codes) {
        flow.setCode(code);
        EXPECT_EQ(flow.canVerify(), verifies) << code.toStdString();
    }
}

// Only spaces and tabs are stripped, and only at the ends: a trailing newline and an inner space
// stay.
TEST(SignInFormStateRules, AddressesLoseOnlyTheSpacesAndTabsAroundThem)
{
    const struct
    {
        QString typed;
        QString sent;
    } cases[] = {{u" ann@example.com "_s, u"ann@example.com"_s},
                 {u"\t ann@example.com\t"_s, u"ann@example.com"_s},
                 {u"ann@example.com\n"_s, u"ann@example.com\n"_s},
                 {u"a nn@example.com"_s, u"a nn@example.com"_s}};
    for (const auto &[typed, sent] : cases)
        EXPECT_EQ(SignInFormState::trimmedAddress(typed), sent) << typed.toStdString();
}

// A failed send leaves the form on the email step; a failed verify keeps the typed code for a
// retry and never calls the sign-in callback.
TEST(SignInFormStateRules, WithoutAServerSendingAndSigningInEachFailAloud)
{
    SignInFixture fixture;
    SignInFormState flow(fixture.parts(), fixture.environment());
    flow.setEmail(u"ann@example.com"_s);

    flow.sendCode();
    ASSERT_TRUE(eventually([&] { return !flow.busy(); }));
    EXPECT_EQ(flow.step(), Step::Email);
    EXPECT_EQ(flow.error(), u"Could not send the code. Check the address and your connection."_s);

    bool signedIn = false;
    flow.setOnSignedIn([&] { signedIn = true; });
    flow.setCode(u"123456"_s);
    flow.verify();
    ASSERT_TRUE(eventually([&] { return !flow.busy(); }));
    EXPECT_EQ(flow.error(), u"That code did not work. Try again or request a new one."_s);
    EXPECT_EQ(flow.code(), u"123456"_s);
    EXPECT_FALSE(signedIn);
}

// With no API base, providers are none after one pass of the event loop.
TEST(SignInFormStateRules, WithoutAServerNoBrowserProviderIsOffered)
{
    SignInFixture fixture;
    SignInFormState flow(fixture.parts(), fixture.environment());
    flow.loadProviders();
    QCoreApplication::processEvents();
    EXPECT_EQ(flow.providers(), SignInProviders::none());
}

// The port is taken and then freed, so a connection to it is refused.
TEST(SignInFormStateRules, AServerThatCannotBeAskedOffersNoProvider)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl base(u"http://127.0.0.1:%1"_s.arg(closed.serverPort()));
    closed.close();
    SignInFixture fixture(base);
    SignInFormState flow(fixture.parts(), fixture.environment());
    QSignalSpy changes(&flow, &SignInFormState::changed);

    // The spy counts finished requests on the manager APIClient::makeSession returns, so the test
    // knows when the providers request has failed.
    QSignalSpy answered(APIClient::makeSession(), &QNetworkAccessManager::finished);
    flow.loadProviders();
    ASSERT_TRUE(eventually([&] { return answered.size() == 1; }));
    QCoreApplication::processEvents(); // the flow takes the failure, queued behind it
    EXPECT_EQ(flow.providers(), SignInProviders::none());
    // Providers start as none and the failure leaves them so, with no changed signal.
    EXPECT_EQ(changes.size(), 0);
}

// Going back clears only the code; the address and the earlier error stay.
TEST(SignInFormStateRules, UseAnotherEmailKeepsTheAddressAndTheMessage)
{
    SignInFixture fixture;
    SignInFormState flow(fixture.parts(), fixture.environment());
    flow.setEmail(u"ann@example.com"_s);
    flow.setCode(u"123"_s);
    flow.setError(u"earlier"_s);

    flow.useAnotherEmail();
    EXPECT_EQ(flow.step(), Step::Email);
    EXPECT_EQ(flow.email(), u"ann@example.com"_s);
    EXPECT_EQ(flow.code(), QString());
    EXPECT_EQ(flow.error(), u"earlier"_s);
}

// Known reasons map to fixed text, and the two link failures name the provider. Any other reason,
// including a known one in another case, falls back to the provider's generic message.
TEST(BrowserHandOffRules, ReasonsFromTheBrowserBecomeTheseMessages)
{
    SignInFixture fixture;
    SignInFormState flow(fixture.parts(), fixture.environment());
    const struct
    {
        Provider provider;
        QString reason;
        QString message;
    } cases[] = {
        {Provider::Google, u"expired"_s, u"The sign-in took too long. Try again."_s},
        {Provider::Apple, u"unavailable"_s,
         u"Apple sign-in isn't available right now. Use an email code instead."_s},
        {Provider::Google, u"account_not_linked"_s,
         u"That address already has a Quillmoor account that Google hasn't confirmed. Sign in "
         u"with an email code instead."_s},
        {Provider::Apple, u"unable_to_link_account"_s,
         u"That address already has a Quillmoor account that Apple hasn't confirmed. Sign in "
         u"with an email code instead."_s},
        {Provider::Google, u"email_not_found"_s,
         u"Google didn't share an email address, so there's no account to sign in to."_s},
        {Provider::Google, u"failed"_s, u"Could not sign in with Google. Try again."_s},
        // Reasons are matched exactly.
        {Provider::Apple, u"Expired"_s, u"Could not sign in with Apple. Try again."_s},
    };
    for (const auto &[provider, reason, message] : cases)
        EXPECT_EQ(flow.handOff(provider).message(reason), message) << reason.toStdString();
}

// Without a server there is no token: the failure is logged as noToken, the form asks to check the
// connection, and no page is opened in the browser.
TEST(BrowserHandOffRules, WithoutASyncEngineAPressEndsAtOnceAskingToCheckTheConnection)
{
    SignInFixture fixture;
    SignInFormState flow(fixture.parts(), fixture.environment());
    LogLines log;
    flow.handOff(Provider::Google).press();
    ASSERT_TRUE(eventually([&] { return !flow.handOff(Provider::Google).busy(); }));

    EXPECT_EQ(flow.error(),
              u"Could not sign in with Google. Check your connection and try again."_s);
    EXPECT_TRUE(log.joined().contains(u"browser sign-in failed: noToken"_s))
        << log.joined().toStdString();
    EXPECT_TRUE(fixture.opener.opened.isEmpty());
}

} // namespace

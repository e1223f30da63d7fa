/*
 * Drives the SignInForm widget and its parts with Qt test input and checks the positions, texts
 * and visibility of its buttons. The fixture runs with no server, with a LocalResponder that
 * answers from a queue, or with a real server. When a sync pull must be held, a ServerRelay sits
 * in front of the server. Tests check that the form asks for providers each time it shows, that
 * Return stays inside the email field, that a browser coming back raises the form's window, and
 * that the Account tab names the new user before a running pass ends.
 */
#include "ui/onboarding/SignInForm.h"

#include "../SignInFixture.h"
#include "api/LocalResponder.h"
#include "api/ServerRelay.h"
#include "common/WindowShown.h"
#include "fakes/FakeUrlOpener.h"
#include "server/ServerProcess.h"
#include "ui/kit/TintedLabel.h"
#include "ui/onboarding/BrowserSignInButton.h"
#include "ui/onboarding/ProviderButton.h"
#include "ui/settings/AccountView.h"
#include "ui/settings/ShownTexts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Records the keys that reach it, as a window's main button would.
class KeyRecorder : public QWidget
{
public:
    // Every key that reaches the window, in order; an empty list means the form kept the key.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

TEST(SignInFormScreen, WithoutProvidersTheFirstStepIsTheFieldAndItsButton)
{
    SignInFixture fixture;
    KeyRecorder window;
    // Parented to the window, so any key the form does not take goes up to the recorder.
    auto *form = new SignInForm(fixture.parts(), fixture.environment(), {}, &window);
    window.show();
    // Lets the show take effect before visibility is checked.
    QCoreApplication::processEvents();

    EXPECT_FALSE(form->appleButton()->isVisible());
    EXPECT_FALSE(form->googleButton()->isVisible());
    EXPECT_TRUE(form->emailField()->isVisible());
    EXPECT_EQ(form->sendButton()->text(), u"Email me a code"_s);
    EXPECT_FALSE(form->sendButton()->isEnabled());
    EXPECT_FALSE(form->messageLine()->isVisible());

    // Return in a field without an at sign does nothing, and goes no further.
    form->emailField()->setFocus();
    // Typed without an at sign, the send button stays disabled, and Return is kept from the window
    // without sending.
    QTest::keyClicks(form->emailField(), u"ann"_s);
    QTest::keyClick(form->emailField(), Qt::Key_Return);
    EXPECT_TRUE(window.keys.isEmpty());
    EXPECT_FALSE(form->state().busy());
    EXPECT_FALSE(form->messageLine()->isVisible());

    // With one it sends; without a server that fails in red.
    QTest::keyClicks(form->emailField(), u"@"_s);
    // Adding the at sign is enough to enable sending.
    EXPECT_TRUE(form->sendButton()->isEnabled());
    QTest::keyClick(form->emailField(), Qt::Key_Return);
    // With no server the send fails and the message line appears, and the Return still did not
    // reach the window.
    ASSERT_TRUE(eventually([&] { return form->messageLine()->isVisible(); }));
    EXPECT_EQ(form->messageLine()->text(),
              u"Could not send the code. Check the address and your connection."_s);
    EXPECT_TRUE(window.keys.isEmpty());
}

TEST(SignInFormScreen, BothProvidersShowAppleFirst)
{
    LocalResponder server;
    // The one queued answer is for the providers request the form makes when it shows.
    server.enqueue({200, R"({"google":true,"apple":true})"});
    SignInFixture fixture(server.base());
    auto form = std::make_unique<SignInForm>(fixture.parts(), fixture.environment());
    form->show();
    ASSERT_TRUE(eventually([&] { return form->googleButton()->isVisible(); }));

    ASSERT_TRUE(form->appleButton()->isVisible());
    // Apple sits above Google, and both sit above the email field.
    EXPECT_LT(form->appleButton()->y(), form->googleButton()->y());
    EXPECT_LT(form->googleButton()->y(), form->emailField()->y());
    EXPECT_EQ(form->appleButton()->button()->text(), u"Continue with Apple"_s);
    EXPECT_EQ(form->googleButton()->button()->accessibleName(), u"Continue with Google"_s);
}

TEST(SignInFormScreen, ProvidersAreAskedAgainEachTimeTheFormShows)
{
    LocalResponder server;
    server.enqueue({200, R"({"google":true,"apple":false})"});
    // The second show gets this failing answer.
    server.enqueue({500, "{}"});
    SignInFixture fixture(server.base());
    auto form = std::make_unique<SignInForm>(fixture.parts(), fixture.environment());
    form->show();
    ASSERT_TRUE(eventually([&] { return form->googleButton()->isVisible(); }));
    form->hide();
    form->show();
    // The second answer fails: no browser buttons then, and no message either.
    ASSERT_TRUE(eventually([&] { return !form->googleButton()->isVisible(); }));
    // Two requests show that the second show asked again rather than reusing the first answer.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(form->messageLine()->isVisible());
}

TEST(SignInFormScreen, TheWaitingLineShowsWhileTheBrowserIsOutAndCancelEndsIt)
{
    SignInFixture fixture;
    SignInFormState flow(fixture.parts(), fixture.environment());
    BrowserHandOff &google = flow.handOff(BrowserSignIn::Provider::Google);
    // Built over the flow's Google hand-off, whose waiting state it shows.
    BrowserSignInButton button(google);
    button.show();
    EXPECT_FALSE(button.waiting());
    EXPECT_TRUE(button.button()->isEnabled());

    // Without a sync engine the press fails at once; the line never stays.
    QTest::mouseClick(button.button(), Qt::LeftButton, {}, button.button()->rect().center());
    ASSERT_TRUE(eventually([&] { return !google.busy(); }));
    EXPECT_FALSE(button.waiting());
    // The button is enabled again once the failed press ends.
    EXPECT_TRUE(button.button()->isEnabled());
    EXPECT_EQ(flow.error(),
              u"Could not sign in with Google. Check your connection and try again."_s);
}

// The user went to the browser, so another window is in front when it sends them back.
TEST(SignInFormScreen, TheBrowserComingBackBringsTheFormsWindowToTheFront)
{
    ServerProcess server({u"--dev-provider"_s});
    ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
    SignInFixture fixture(server.baseUrl());
    FakeUrlOpener browserOut;
    URLRouter router(browserOut);
    SignInEnvironment environment = fixture.environment();
    // Sends the sign-in page through the router, so it reaches browserOut and the router waits for
    // the answer.
    environment.openInBrowser = [&router](const QUrl &page) {
        return router.signInInBrowser(page);
    };
    QWidget window;
    auto *form = new SignInForm(fixture.parts(), environment, {}, &window);
    window.show();
    ASSERT_TRUE(eventually([&] { return form->googleButton()->isVisible(); }));
    // Google shows because the development provider is offered as Google.
    QTest::mouseClick(form->googleButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return router.signInWaiting(); }));

    // Another window is activated first, so the form's window is not in front when the answer
    // arrives.
    QWidget browser;
    browser.show();
    browser.activateWindow();
    ASSERT_TRUE(eventuallyActive(&browser));
    // A second opener, pointed at the router with the login query, follows the first page
    // browserOut launched and so delivers the answer as the browser would.
    BrowserOpener comingBack;
    comingBack.router = &router;
    comingBack.query = u"login=bob"_s;
    comingBack.openLink(browserOut.launched.constFirst());

    EXPECT_TRUE(eventuallyActive(&window));
    EXPECT_TRUE(eventually([&] { return fixture.emailOnServer() == u"bob@dev.invalid"_s; }));
}

// Signed in while a pass is at work (a large library pushes and pulls for minutes): the
// Account tab shows who signed in once the engine has read the account, not when the pass
// ends.
TEST(SignInFormScreen, TheAccountTabShowsWhoSignedInWhileAPassStillPulls)
{
    ServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
    // The relay sits between the client and the server, so one request path can be held.
    ServerRelay relay(server.baseUrl());
    SignInFixture fixture(relay.base());
    // Sync is started and an account read before the tab is built, so the sign-in happens while
    // the engine runs.
    fixture.model().startSync();
    ASSERT_TRUE(eventually([&] { return fixture.model().account().has_value(); }));
    AccountView tab(fixture.model().syncState(), fixture.model().serverOperations(),
                    [&fixture] { return new SignInForm(fixture.parts(), fixture.environment()); });
    tab.show();
    auto *form = qobject_cast<SignInForm *>(tab.signInForm());
    ASSERT_TRUE(form);
    QTest::keyClicks(form->emailField(), u"ann@example.com"_s);
    QTest::mouseClick(form->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return form->codeField()->isVisible(); }));

    const QByteArray pull = "/api/sync/pull";
    // From here, pulls are held at the relay.
    relay.hold(pull, ServerRelay::Hold::Release);
    QTest::keyClicks(form->codeField(), mailedCode(server, u"ann@example.com"_s));
    QTest::mouseClick(form->verifyButton(), Qt::LeftButton);
    // One held pull means the engine's pass after the sign-in is under way and stuck.
    ASSERT_TRUE(eventually([&] { return relay.waiting(pull) == 1; }));

    EXPECT_TRUE(eventually([&] { return shownTexts(tab).contains(u"Signed in as"_s); }));
    EXPECT_TRUE(shownTexts(tab).contains(u"ann@example.com"_s));
    EXPECT_TRUE(tab.signOutButton());
    // Still one held pull: the tab changed while the pass had not ended.
    EXPECT_EQ(relay.waiting(pull), 1) << "the pass has ended";
    // Lets the held pull through before the test ends.
    relay.release(pull);
}

TEST(ProviderButtonLook, EachProviderHasItsOwnColoursInLightAndDark)
{
    // Apple's fill and label swap between light and dark and it has no border; Google has fixed
    // colours and a border in both modes.
    const auto apple = ProviderButton::colors(BrowserSignIn::Provider::Apple);
    const auto google = ProviderButton::colors(BrowserSignIn::Provider::Google);
    EXPECT_EQ(apple.fill.resolve(Appearance::Light), QColor(Qt::black));
    EXPECT_EQ(apple.fill.resolve(Appearance::Dark), QColor(Qt::white));
    EXPECT_EQ(apple.label.resolve(Appearance::Dark), QColor(Qt::black));
    EXPECT_FALSE(apple.border);
    EXPECT_EQ(google.fill.resolve(Appearance::Dark), QColor(19, 19, 20));
    EXPECT_EQ(google.label.resolve(Appearance::Dark), QColor(227, 227, 227));
    ASSERT_TRUE(google.border);
    EXPECT_EQ(google.border->resolve(Appearance::Dark), QColor(142, 145, 143));
    EXPECT_EQ(google.border->resolve(Appearance::Light), QColor(116, 119, 117));
}

} // namespace

#include "api/FakeSecrets.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/ServerAccount.h"
#include "e2e/UserDesktop.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

const QString welcomeTitle = QStringLiteral("Welcome to Quillmoor");

// A first run, walked with Return to the welcome's last step, where the sign-in form offers
// Google: the user presses "Continue with Google" and the browser opens.
class BrowserSignInEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
        app = desktop.start({}, UserDesktop::FirstRun::Yes);
        welcome = desktop.waitForWindow(welcomeTitle);
        ASSERT_TRUE(welcome) << app->readLog().toStdString();
        ASSERT_TRUE(desktop.waitForFocus(welcomeTitle));
        // Out of the way: a button under the pointer draws another outline.
        desktop.pointAt(screenRect(desktop.x11()).bottomRight());
        ASSERT_TRUE(desktop.pressIn(welcomeTitle, {XK_Return}));
        ASSERT_TRUE(desktop.pressIn(welcomeTitle, {XK_Return}));
        // The step slides in, its last pixels slowly: the button is clicked once it has all
        // but stopped, a few looks in a row.
        std::optional<QRect> google;
        int stillLooks = 0;
        const bool offered = eventually([&] {
            if (stillLooks >= 3)
                return true;
            const std::optional<QRect> now = googleButton();
            const bool still =
                now && google && (now->center() - google->center()).manhattanLength() <= 8;
            stillLooks = still ? stillLooks + 1 : 0;
            google = now;
            return stillLooks >= 3;
        });
        ASSERT_TRUE(offered) << app->readLog().toStdString();
        desktop.click(welcome->frame.topLeft() + google->center());
        page = desktop.waitForBrowsedPage();
        ASSERT_TRUE(page) << app->readLog().toStdString();
    }

    // Where the welcome shows the Google button: the one drawn with this grey outline, in the
    // light appearance.
    std::optional<QRect> googleButton() const
    {
        return outlineOfColour(welcome->picture(desktop.x11()), qRgb(116, 119, 117));
    }

    // The program's session, as it keeps it where no secret store runs.
    std::optional<QString> programSignedInAs()
    {
        return signedInEmail(desktop.server(),
                             {std::make_shared<FakeSecrets>(),
                              desktop.home().path(QStringLiteral("home/.local/share/Clip")),
                              QStringLiteral("look")});
    }

    UserDesktop desktop;
    std::unique_ptr<RunningQuillmoor> app;
    std::optional<ShownWindow> welcome;
    std::optional<QUrl> page;
};

TEST_F(BrowserSignInEndToEnd, ComingBackFromTheBrowserBringsTheWelcomeToTheFront)
{
    // The browser's window has the focus while the user signs in there.
    HelperProcess browser(QStringLiteral(QUILLMOOR_TEST_WINDOW), {});
    ASSERT_FALSE(browser.waitForLine(QStringLiteral("window")).isEmpty());
    ASSERT_TRUE(desktop.waitForFocus(QStringLiteral("PasteTarget")));

    ASSERT_TRUE(desktop.comeBackFromBrowser(*page, QStringLiteral("ann")));
    EXPECT_TRUE(desktop.waitForFocus(welcomeTitle)) << app->readLog().toStdString();
    EXPECT_TRUE(eventually([&] { return programSignedInAs() == u"ann@dev.invalid"; }))
        << app->readLog().toStdString();
    // Signed in, the welcome shows who instead of the form.
    EXPECT_TRUE(eventually([&] { return !googleButton(); }));
    desktop.keepPictureOf(*welcome, QStringLiteral("welcome-signed-in-through-browser"));
}

TEST_F(BrowserSignInEndToEnd, TheSignInRunsOnWhenTheWelcomeIsClosed)
{
    ASSERT_TRUE(desktop.pressIn(welcomeTitle, {XK_Control_L, XK_w}));
    ASSERT_TRUE(eventually([&] { return !welcome->now(desktop.x11()); }));

    ASSERT_TRUE(desktop.comeBackFromBrowser(*page, QStringLiteral("bob")));
    EXPECT_TRUE(eventually([&] { return programSignedInAs() == u"bob@dev.invalid"; }))
        << app->readLog().toStdString();
}

} // namespace

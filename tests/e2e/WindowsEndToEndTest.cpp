#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <functional>

namespace {

// One session through the windows with keys only: each opens wholly on the screen, Ctrl+W
// closes the one it is pressed in, and Ctrl+Q quits nothing from a window.
TEST(WindowsEndToEnd, EachWindowFitsTheScreenAndCtrlWClosesIt)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    // Docked, the program shows no panel window of its own to take the focus.
    ASSERT_TRUE(desktop.trayIcon(*app)) << app->readLog().toStdString();
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();
    EXPECT_EQ(library->misfit(desktop.x11()), QString());
    desktop.keepPictureOf(*library, QStringLiteral("library-window"));
    ASSERT_TRUE(desktop.waitForFocus(QStringLiteral("Quillmoor")));

    desktop.press({XK_Control_L, XK_comma});
    const std::optional<ShownWindow> settings = desktop.waitForWindow(QStringLiteral("General"));
    ASSERT_TRUE(settings) << app->readLog().toStdString();
    ASSERT_TRUE(desktop.waitForFocus(QStringLiteral("General")));
    EXPECT_EQ(settings->misfit(desktop.x11()), QString());
    desktop.keepPictureOf(*settings, QStringLiteral("settings-general"));

    ASSERT_TRUE(desktop.pressIn(QStringLiteral("General"), {XK_Control_L, XK_q}));
    ASSERT_TRUE(desktop.pressIn(QStringLiteral("General"), {XK_Control_L, XK_w}));
    EXPECT_TRUE(eventually([&] { return !settings->now(desktop.x11()); }));
    EXPECT_EQ(app->process->state(), QProcess::Running) << app->readLog().toStdString();
    EXPECT_TRUE(library->now(desktop.x11()));
}

// Settings left open behind the library window, or minimised, comes back to the front with
// the keyboard, both from Ctrl+, in the library and from the tray panel's Settings: typing
// then goes to it.
TEST(WindowsEndToEnd, SettingsLeftBehindOrMinimisedComesToTheFrontWithTheKeys)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    const std::optional<QPoint> icon = desktop.trayIcon(*app);
    ASSERT_TRUE(icon) << app->readLog().toStdString();
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();
    ASSERT_TRUE(desktop.pressIn(QStringLiteral("Quillmoor"), {XK_Control_L, XK_comma}));
    const std::optional<ShownWindow> settings = desktop.waitForWindow(QStringLiteral("General"));
    ASSERT_TRUE(settings) << app->readLog().toStdString();
    ASSERT_TRUE(desktop.waitUntilWorkingIn(QStringLiteral("General")));
    // On the library's grid, clear of Settings.
    const QPoint onLibrary = library->onScreen(QPoint(60, library->geometry.height() / 2));
    ASSERT_FALSE(settings->frame.contains(onLibrary));

    // What the user does, named for the failure message.
    struct Step
    {
        const char *name;
        std::function<void()> take;
    };
    const QList<Step> aways{
        {"behind the library", [&] { desktop.click(onLibrary); }},
        {"minimised",
         [&] {
             settings->minimise(desktop.x11());
             EXPECT_TRUE(eventually([&] { return !settings->now(desktop.x11()); }));
             desktop.click(onLibrary);
         }},
    };
    const QList<Step> asks{
        {"Ctrl+,",
         [&] {
             desktop.press({XK_Control_L, XK_comma});
         }},
        {"the tray's Settings",
         [&] {
             desktop.click(*icon);
             std::optional<ProgramPopup> panel;
             ASSERT_TRUE(eventually([&] {
                 panel = ProgramPopup::find(desktop.x11(), "quillmoor");
                 return panel.has_value();
             }));
             // The gear, second from the right in the panel's foot: buttons 26 wide, 12 apart
             // and from the edge.
             const QRect foot = panel->geometry;
             desktop.click(QPoint(foot.x() + foot.width() - 12 - 26 - 12 - 13, foot.bottom() - 22));
         }},
    };
    for (const Step &away : aways) {
        for (const Step &ask : asks) {
            away.take();
            ASSERT_TRUE(desktop.waitUntilWorkingIn(QStringLiteral("Quillmoor")))
                << away.name << '\n'
                << app->readLog().toStdString();
            ask.take();
            EXPECT_TRUE(desktop.waitUntilWorkingIn(QStringLiteral("General")))
                << ask.name << " left Settings " << away.name << '\n'
                << app->readLog().toStdString();
            EXPECT_TRUE(settings->now(desktop.x11())) << ask.name << ", " << away.name;
        }
    }
}

// A desktop bar keeps most of the screen: Settings stops at the free area's foot, and the
// wheel brings the tab's last rows up instead of leaving them cut off.
TEST(WindowsEndToEnd, OnAShortFreeAreaSettingsStopsAtItAndItsTabScrolls)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    ASSERT_TRUE(desktop.keepForPanels(400, 220)) << desktop.freeArea().height();
    const QRect free = desktop.freeArea();
    // Signed in before, so no secret store asks to be set up over the windows.
    ASSERT_TRUE(desktop.signInBeforeStart(QStringLiteral("ann@example.com")));
    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    ASSERT_TRUE(desktop.trayIcon(*app)) << app->readLog().toStdString();
    ASSERT_TRUE(desktop.waitForFocus(QStringLiteral("Quillmoor"))) << app->readLog().toStdString();

    desktop.press({XK_Control_L, XK_comma});
    ASSERT_TRUE(desktop.waitForFocus(QStringLiteral("General"), 20'000))
        << app->readLog().toStdString();
    // Where it settles once framed and fitted to the free area.
    const std::optional<ShownWindow> settings = desktop.waitForWindow(QStringLiteral("General"));
    ASSERT_TRUE(settings) << app->readLog().toStdString();
    EXPECT_TRUE(free.contains(settings->frame))
        << settings->frame.top() << "–" << settings->frame.bottom() << " outside " << free.top()
        << "–" << free.bottom();
    desktop.keepPictureOf(*settings, QStringLiteral("settings-general-short-screen"));

    const QImage top = screenPicture(desktop.x11(), settings->geometry);
    desktop.scrollDown(settings->onScreen(QPoint(settings->geometry.width() / 2,
                                                 settings->geometry.height() - 40)),
                       20);
    EXPECT_TRUE(
        eventually([&] { return screenPicture(desktop.x11(), settings->geometry) != top; }));
    desktop.keepPictureOf(*settings, QStringLiteral("settings-general-short-screen-scrolled"));
}

} // namespace

#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

// With the program running in the tray, a later launch hands its switches over and ends; the
// running program opens what they ask for. An unknown switch ends the launch at once.
TEST(LaunchEndToEnd, ALaterLaunchsSwitchesReachTheRunningProgram)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start();
    ASSERT_TRUE(desktop.trayIcon(*app)) << app->readLog().toStdString();
    const auto popupShown = [&] { return ProgramPopup::find(desktop.x11(), "quillmoor"); };
    const auto routed = [&] {
        return app->readLog().contains(QStringLiteral("install request is no longer pending"));
    };
    struct Case
    {
        const char *name;
        QStringList arguments;
        // The window that comes up, empty for the tray panel's pop-up and for none.
        QString title;
        QList<quint32> closeKeys;
        QString picture;
    };
    const QList<Case> cases{
        {"--library",
         {QStringLiteral("--library")},
         QStringLiteral("Quillmoor"),
         {XK_Control_L, XK_w},
         {}},
        {"--welcome",
         {QStringLiteral("--welcome")},
         QStringLiteral("Welcome to Quillmoor"),
         {XK_Control_L, XK_w},
         QStringLiteral("welcome-brought-back")},
        {"no switch", {}, {}, {XK_Escape}, {}},
        {"a quillmoor:// address", {QStringLiteral("quillmoor://install?id=X")}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString log;
        EXPECT_EQ(desktop.home().run(c.arguments, &log), 0) << log.toStdString();
        if (!c.title.isEmpty()) {
            ASSERT_TRUE(desktop.waitForFocus(c.title, 20'000)) << app->readLog().toStdString();
            const std::optional<ShownWindow> shown = desktop.waitForWindow(c.title);
            ASSERT_TRUE(shown) << app->readLog().toStdString();
            if (!c.picture.isEmpty())
                desktop.keepPictureOf(*shown, c.picture);
            ASSERT_TRUE(desktop.pressIn(c.title, c.closeKeys));
            EXPECT_TRUE(eventually([&] { return !ShownWindow::titled(desktop.x11(), c.title); }));
        } else if (!c.closeKeys.isEmpty()) {
            ASSERT_TRUE(eventually([&] { return popupShown().has_value(); }))
                << app->readLog().toStdString();
            desktop.press(c.closeKeys);
            EXPECT_TRUE(eventually([&] { return !popupShown(); }));
        } else {
            EXPECT_TRUE(eventually(routed)) << app->readLog().toStdString();
            EXPECT_FALSE(popupShown()) << "an address asks for no panel";
        }
    }
}

// Read before anything needs the display: the launch names the switch and ends with 2, with
// or without the program running, with or without a display.
TEST(LaunchEndToEnd, AnUnknownSwitchIsNamedAndEndsTheLaunchWithTwo)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start();
    ASSERT_TRUE(desktop.trayIcon(*app)) << app->readLog().toStdString();
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display ? "with a display" : "without a display");
        if (!display)
            desktop.home().setEnvironment(QStringLiteral("DISPLAY"), QString());
        QString log;
        EXPECT_EQ(
            desktop.home().run({QStringLiteral("--library"), QStringLiteral("--bogus")}, &log), 2);
        EXPECT_EQ(log,
                  QStringLiteral(
                      "quillmoor: unknown option --bogus (quillmoor --help lists the options)\n"));
    }
}

} // namespace

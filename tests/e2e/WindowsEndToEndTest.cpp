#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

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

    desktop.press({XK_Control_L, XK_q});
    desktop.press({XK_Control_L, XK_w});
    EXPECT_TRUE(eventually([&] { return !settings->now(desktop.x11()); }));
    EXPECT_EQ(app->process->state(), QProcess::Running) << app->readLog().toStdString();
    EXPECT_TRUE(library->now(desktop.x11()));
}

} // namespace

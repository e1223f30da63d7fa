/*
 * End-to-end tests of the panel on a desktop driven through UserDesktop. One test starts the
 * program with no tray and expects the panel in a focused window that fits the screen and that
 * Escape closes. The other clicks the tray icon, finds the popup and types into it, then expects
 * the popup to go and the quick panel to take focus. Failed assertions print the program's log so
 * far.
 */
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

// The title by which the panel window is both found and checked for focus.
const QString panelWindowTitle = QStringLiteral("Quillmoor Clips");

TEST(PanelEndToEnd, WithoutATrayThePanelShowsInAWindowThatEscapeCloses)
{
    UserDesktop desktop(UserDesktop::Tray::None);
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start();
    const std::optional<ShownWindow> panel = desktop.waitForWindow(panelWindowTitle);
    ASSERT_TRUE(panel) << app->readLog().toStdString();
    // Key presses reach the focused window, so focus is awaited before Escape is sent.
    ASSERT_TRUE(desktop.waitForFocus(panelWindowTitle));
    // An empty text from misfit means the frame lies within the screen and the window is no
    // smaller than any minimum size it asked for.
    EXPECT_EQ(panel->misfit(desktop.x11()), QString());
    desktop.keepPictureOf(*panel, QStringLiteral("panel-window"));

    ASSERT_TRUE(desktop.pressIn(panelWindowTitle, {XK_Escape}));
    // now gives nothing once the window has left the manager's client list or is no longer
    // viewable, which is how the closing shows.
    EXPECT_TRUE(eventually([&] { return !panel->now(desktop.x11()); }))
        << app->readLog().toStdString();
}

// The user clicks the icon and types at once: the letters go to the panel's search field,
// which hands them to the quick panel.
TEST(PanelEndToEnd, TypingIntoTheTrayPanelAtOnceOpensTheQuickPanel)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start();
    const std::optional<QPoint> icon = desktop.trayIcon(*app);
    ASSERT_TRUE(icon) << app->readLog().toStdString();
    desktop.click(*icon);
    std::optional<ProgramPopup> panel;
    // The popup appears some time after the click, so it is polled for; the found popup is kept
    // for its geometry.
    ASSERT_TRUE(eventually([&] {
        panel = ProgramPopup::find(desktop.x11(), "quillmoor");
        return panel.has_value();
    })) << app->readLog().toStdString();
    desktop.keepPictureOf(panel->geometry, QStringLiteral("tray-panel"));

    desktop.type(QStringLiteral("fox"));
    // Typing must close the popup, as the letters pass on to the quick panel.
    EXPECT_TRUE(eventually([&] { return !ProgramPopup::find(desktop.x11(), "quillmoor"); }))
        << app->readLog().toStdString();
    ASSERT_TRUE(desktop.waitForFocus(quickPanelTitle)) << app->readLog().toStdString();
    if (const std::optional<ShownWindow> quickPanel = desktop.waitForWindow(quickPanelTitle))
        desktop.keepPictureOf(*quickPanel, QStringLiteral("quick-panel"));
}

} // namespace

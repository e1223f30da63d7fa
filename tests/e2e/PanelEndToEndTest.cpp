#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

const QString panelWindowTitle = QStringLiteral("Quillmoor Clips");

TEST(PanelEndToEnd, WithoutATrayThePanelShowsInAWindowThatEscapeCloses)
{
    UserDesktop desktop(UserDesktop::Tray::None);
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start();
    const std::optional<ShownWindow> panel = desktop.waitForWindow(panelWindowTitle);
    ASSERT_TRUE(panel) << app->readLog().toStdString();
    ASSERT_TRUE(desktop.waitForFocus(panelWindowTitle));
    EXPECT_EQ(panel->misfit(desktop.x11()), QString());
    desktop.keepPictureOf(*panel, QStringLiteral("panel-window"));

    desktop.press({XK_Escape});
    EXPECT_TRUE(eventually([&] { return !panel->now(desktop.x11()); }))
        << app->readLog().toStdString();
}

} // namespace

#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"
#include "x11/Xclip.h"

#include <QDir>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

TEST(DesktopTourEndToEnd, OnAFirstRunTheWelcomeComesUpOnTheScreenWithTheFocus)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start({}, UserDesktop::FirstRun::Yes);
    const std::optional<ShownWindow> welcome =
        desktop.waitForWindow(QStringLiteral("Welcome to Quillmoor"));
    ASSERT_TRUE(welcome) << app->readLog().toStdString();
    EXPECT_TRUE(desktop.waitForFocus(welcome->title));
    EXPECT_EQ(welcome->misfit(desktop.x11()), QString());
    desktop.keepPictureOf(*welcome, QStringLiteral("welcome"));
}

TEST(DesktopTourEndToEnd, ACopyInAnotherProgramLandsInTheLibraryBesideTheTray)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    const std::optional<QPoint> icon = desktop.trayIcon(*app);
    ASSERT_TRUE(icon) << app->readLog().toStdString();
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();

    const std::unique_ptr<HelperProcess> copy =
        Xclip::copy(QStringLiteral("UTF8_STRING"), "a line copied in a terminal");
    EXPECT_TRUE(eventually([&] {
        return desktop.libraryTexts().contains(QStringLiteral("a line copied in a terminal"));
    }));
    desktop.keepPictureOf(*library, QStringLiteral("library"));

    // In another program's field, the hot key's panel pastes the newest clip with Return.
    HelperProcess target(QStringLiteral(QUILLMOOR_TEST_WINDOW), {});
    ASSERT_FALSE(target.waitForLine(QStringLiteral("window")).isEmpty());
    ASSERT_TRUE(desktop.waitForFocus(QStringLiteral("PasteTarget")));
    desktop.press({XK_Super_L, XK_Shift_L, XK_v});
    ASSERT_TRUE(eventually([&] {
        const std::optional<ShownWindow> focused = ShownWindow::focused(desktop.x11());
        return focused && focused->title != QStringLiteral("PasteTarget");
    })) << app->readLog().toStdString();
    const ShownWindow panel = *ShownWindow::focused(desktop.x11());
    desktop.keepPictureOf(panel, QStringLiteral("quick-panel-hot-key"));
    ASSERT_TRUE(desktop.pressIn(panel.title, {XK_Return}));
    EXPECT_EQ(target.waitForLine(QStringLiteral("text")),
              QStringLiteral("a line copied in a terminal"))
        << app->readLog().toStdString();
}

} // namespace

#include "platform/X11FrontWindow.h"

#include "clips/SensitiveDetector.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "platform/FrontApplication.h"
#include "x11/HelperProcess.h"
#include "x11/WindowManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class X11FrontWindowTest : public ::testing::Test
{
protected:
    X11Connection x11 = *X11Connection::ofApplication();
    X11FrontWindow front{x11};
};

std::optional<quint32> frontId(const X11FrontWindow &front)
{
    const std::optional<AppWindow> window = front.frontWindow();
    return window ? std::optional<quint32>(window->id) : std::nullopt;
}

TEST_F(X11FrontWindowTest, PasswordManagerWindowResolvesToAConcealedSource)
{
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.start());
    HelperProcess keepass(QStringLiteral(QUILLMOOR_TEST_WINDOW),
                          {"--class", "keepassxc,KeePassXC", "--title", "Passwords - KeePassXC"});
    const quint32 id = keepass.waitForLine(QStringLiteral("window")).toUInt();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(eventually([&] { return frontId(front) == id; }, 20'000));

    const AppWindow window = *front.frontWindow();
    EXPECT_EQ(window.instanceName, QStringLiteral("keepassxc"));
    EXPECT_EQ(window.className, QStringLiteral("KeePassXC"));
    EXPECT_EQ(window.title, QStringLiteral("Passwords - KeePassXC"));
    EXPECT_EQ(window.pid, keepass.pid());

    QTemporaryDir applications;
    QFile desktopFile(applications.filePath(QStringLiteral("org.keepassxc.KeePassXC.desktop")));
    ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
    desktopFile.write("[Desktop Entry]\nType=Application\nName=KeePassXC\nIcon=keepassxc\n"
                      "StartupWMClass=keepassxc\nExec=keepassxc\n");
    desktopFile.close();
    const ApplicationIdResolver resolver(DesktopEntries::scan({applications.path()}));
    const FrontApplication frontApplication(front, resolver);
    const std::optional<QString> identifier = frontApplication.identifier();
    EXPECT_EQ(identifier, QStringLiteral("org.keepassxc.KeePassXC"));
    EXPECT_TRUE(SensitiveDetector::concealedSources().contains(identifier.value_or(QString())));
}

TEST_F(X11FrontWindowTest, WithoutWindowManagerTheInputFocusTellsTheFrontWindow)
{
    HelperProcess editor(QStringLiteral(QUILLMOOR_TEST_WINDOW),
                         {"--class", "gedit,Gedit", "--title", "notes.txt"});
    const quint32 id = editor.waitForLine(QStringLiteral("window")).toUInt();
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(x11.windowManagerRunning());

    ASSERT_TRUE(eventually([&] { return x11.windowExists(id); }, 20'000));
    ASSERT_TRUE(eventually(
        [&] {
            std::free(xcb_request_check(
                x11.raw(), xcb_set_input_focus_checked(x11.raw(), XCB_INPUT_FOCUS_POINTER_ROOT, id,
                                                       XCB_CURRENT_TIME)));
            return frontId(front) == id;
        },
        20'000));
    EXPECT_EQ(front.frontWindow()->className, QStringLiteral("Gedit"));
    EXPECT_EQ(front.frontWindow()->title, QStringLiteral("notes.txt"));
}

TEST_F(X11FrontWindowTest, WindowManagerThatExitedIsNotTakenForARunningOne)
{
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.start());
    EXPECT_TRUE(x11.windowManagerRunning());
    windowManager.stop();
    ASSERT_TRUE(eventually([&] { return !x11.windowManagerRunning(); }, 20'000));
    // Its announcement stays behind on the root window.
    EXPECT_TRUE(x11.windowProperty(x11.root(), "_NET_SUPPORTING_WM_CHECK"));
}

} // namespace

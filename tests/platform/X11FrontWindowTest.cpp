/*
 * Checks X11FrontWindow on a live X connection, using helper windows started by HelperProcess and
 * a WindowManager that can be started, paused, resumed and stopped. Each helper prints its window
 * id, and the tests poll until that window is reported as the front one. The front window's
 * instance, class, title and pid are checked. It is then resolved through a desktop entry to an
 * application identifier that the sensitive-clip detector treats as concealed. The other tests set
 * where the keyboard focus is while the manager is paused or absent, and check that a manager
 * which has exited is not counted as running.
 */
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
    // Dereferenced without a check: the tests expect the application to have an X connection
    // already.
    X11Connection x11 = *X11Connection::ofApplication();
    // Declared after x11, so it is built from an initialized connection.
    X11FrontWindow front{x11};
};

// Puts the keyboard in the window directly, past any window manager.
void giveKeyboard(const X11Connection &x11, xcb_window_t window)
{
    // The checked request returns an error reply or null, and std::free releases either.
    // XCB_INPUT_FOCUS_POINTER_ROOT is the revert-to mode.
    std::free(xcb_request_check(x11.raw(),
                                xcb_set_input_focus_checked(x11.raw(), XCB_INPUT_FOCUS_POINTER_ROOT,
                                                            window, XCB_CURRENT_TIME)));
}

std::optional<quint32> frontId(const X11FrontWindow &front)
{
    // std::nullopt when no window is reported, so comparisons with an id simply fail.
    const std::optional<AppWindow> window = front.frontWindow();
    return window ? std::optional<quint32>(window->id) : std::nullopt;
}

// The helper's window once it is the front one; 0 if it never becomes so.
quint32 frontWindowOf(const X11FrontWindow &front, HelperProcess &helper)
{
    // toUInt yields 0 for a line that is not a number, which skips the wait below and reports
    // failure as 0.
    const quint32 id = helper.waitForLine(QStringLiteral("window")).toUInt();
    return id != 0 && eventually([&] { return frontId(front) == id; }, 20'000) ? id : 0;
}

// A password manager's window must report both WM_CLASS parts, its title and the helper's pid, and
// resolve to a concealed source.
TEST_F(X11FrontWindowTest, PasswordManagerWindowResolvesToAConcealedSource)
{
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.start());
    HelperProcess keepass(QStringLiteral(QUILLMOOR_TEST_WINDOW),
                          {"--class", "keepassxc,KeePassXC", "--title", "Passwords - KeePassXC"});
    const quint32 id = frontWindowOf(front, keepass);
    ASSERT_NE(id, 0u);

    // frontWindowOf has already seen a front window with this id, so one is expected here.
    const AppWindow window = *front.frontWindow();
    EXPECT_EQ(window.instanceName, QStringLiteral("keepassxc"));
    EXPECT_EQ(window.className, QStringLiteral("KeePassXC"));
    EXPECT_EQ(window.title, QStringLiteral("Passwords - KeePassXC"));
    EXPECT_EQ(window.pid, keepass.pid());

    // A single desktop entry whose StartupWMClass equals the window's instance name. The
    // identifier expected is its file name without ".desktop".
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
    // The resolved identifier must be one of the sources whose clips are hidden.
    EXPECT_TRUE(SensitiveDetector::concealedSources().contains(identifier.value_or(QString())));
}

// A manager names its active window only once it has handled the focus change: meanwhile
// the window that holds the keyboard is the front one, and the manager's word counts only
// while the keyboard is in none of the windows it manages.
TEST_F(X11FrontWindowTest, TheKeyboardOutrunsTheWindowManagersWord)
{
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.start());
    HelperProcess editor(QStringLiteral(QUILLMOOR_TEST_WINDOW),
                         {"--class", "gedit,Gedit", "--title", "notes.txt"});
    const quint32 editorId = frontWindowOf(front, editor);
    ASSERT_NE(editorId, 0u);
    HelperProcess terminal(QStringLiteral(QUILLMOOR_TEST_WINDOW),
                           {"--class", "xterm,XTerm", "--title", "shell"});
    const quint32 terminalId = frontWindowOf(front, terminal);
    ASSERT_NE(terminalId, 0u);
    // Waits until the manager has made the terminal active, so the cases below start from a known
    // _NET_ACTIVE_WINDOW.
    ASSERT_TRUE(eventually(
        [&] { return x11.windowProperty(x11.root(), "_NET_ACTIVE_WINDOW") == terminalId; },
        20'000));

    // While paused the manager ignores focus changes, so _NET_ACTIVE_WINDOW keeps naming the
    // terminal.
    windowManager.pause();
    const struct
    {
        const char *keyboard;
        xcb_window_t focus;
        quint32 expected;
    } cases[] = {
        {"in the editor, which the manager has not heard of yet", editorId, editorId},
        {"on no window", XCB_INPUT_FOCUS_POINTER_ROOT, terminalId},
    };
    for (const auto &[keyboard, focus, expected] : cases) {
        SCOPED_TRACE(keyboard);
        // Focus moves directly, and the front window is read at once.
        giveKeyboard(x11, focus);
        EXPECT_EQ(frontId(front), expected);
    }
    // Resumed so the manager's own shutdown is not blocked by the pause.
    windowManager.resume();
}

TEST_F(X11FrontWindowTest, WithoutWindowManagerTheInputFocusTellsTheFrontWindow)
{
    HelperProcess editor(QStringLiteral(QUILLMOOR_TEST_WINDOW),
                         {"--class", "gedit,Gedit", "--title", "notes.txt"});
    const quint32 id = editor.waitForLine(QStringLiteral("window")).toUInt();
    ASSERT_NE(id, 0u);
    // The checks below run with no manager on the display.
    EXPECT_FALSE(x11.windowManagerRunning());

    // Focus is given only once the window exists on the server.
    ASSERT_TRUE(eventually([&] { return x11.windowExists(id); }, 20'000));
    ASSERT_TRUE(eventually(
        [&] {
            // Focus is given again on each poll until the front window matches.
            giveKeyboard(x11, id);
            return frontId(front) == id;
        },
        20'000));
    EXPECT_EQ(front.frontWindow()->className, QStringLiteral("Gedit"));
    EXPECT_EQ(front.frontWindow()->title, QStringLiteral("notes.txt"));
}

// Stopping the manager must make windowManagerRunning false even though its
// _NET_SUPPORTING_WM_CHECK property remains on the root.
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

/*
 * Checks how SceneWindows opens shell windows from a ShellRegistry over a PanelFixture's context.
 * A named window is built once and shown again, and an unregistered name is only logged. Readers
 * are one per clip id, with a separate window for an id the library lacks. Each window takes the
 * shortcuts from the supplied action list with no menu bar, and a static placement fits a window
 * into a screen's free area. Windows registers a counting library maker, a reader that shows clip
 * text in a QLabel, and a Ctrl+Shift+K action.
 */
#include "ui/shell/SceneWindows.h"

#include "shell/LogLines.h"
#include "shell/PanelFixture.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Windows
{
    Windows()
    {
        // Counts each build, so a test can prove that opening again reuses the window.
        registry.setWindow(QStringLiteral("library"), [this](ShellContext &) {
            ++made;
            auto *window = new QMainWindow;
            window->setWindowTitle(QStringLiteral("Quillmoor"));
            return window;
        });
        // Sets a blank title and a 720x820 size, so the test can show that SceneWindows overrides
        // both.
        registry.setReader([](ShellContext &, const Clip &clip) {
            auto *window = new QLabel(clip.text);
            window->setWindowTitle(QStringLiteral(" "));
            window->resize(720, 820);
            return window;
        });
    }

    PanelFixture fixture;
    ShellRegistry registry;
    int made = 0;
    int skillsAsked = 0;
    // SceneWindows asks this for the actions of each window it opens; here one Ctrl+Shift+K action
    // that counts its triggers.
    SceneWindows windows{registry, fixture.context, [this](QWidget *window) {
                             auto *skills = new QAction(window);
                             skills->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
                             QObject::connect(skills, &QAction::triggered,
                                              [this] { ++skillsAsked; });
                             return QList<QAction *>{skills};
                         }};
};

TEST(SceneWindows, ANamedWindowIsMadeOnceAndRaisedAgain)
{
    Windows scene;
    QWidget *first = scene.windows.open(QStringLiteral("library"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    first->hide();
    // Opening the hidden window again returns the same widget and shows it.
    EXPECT_EQ(scene.windows.open(QStringLiteral("library")), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(scene.made, 1);
}

// The desktop has no application menu bar: the application's keys work in each window, and
// Ctrl+W closes the one it is pressed in.
TEST(SceneWindows, EveryWindowTakesTheKeysWithoutAMenuBarAndCtrlWClosesIt)
{
    Windows scene;
    QWidget *library = scene.windows.open(QStringLiteral("library"));
    ASSERT_TRUE(library);
    ASSERT_TRUE(QTest::qWaitForWindowActive(library));
    EXPECT_TRUE(library->findChildren<QMenuBar *>().isEmpty());
    // The static_cast holds because the library maker above returns a QMainWindow.
    EXPECT_FALSE(static_cast<QMainWindow *>(library)->menuWidget());
    QTest::keyClick(library, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(scene.skillsAsked, 1);
    // Ctrl+Q must not close the window it is pressed in.
    QTest::keyClick(library, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(library->isVisible());
    QTest::keyClick(library, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(library->isVisible());
}

TEST(SceneWindows, AWindowNotBuiltYetIsOnlyLogged)
{
    Windows scene;
    LogLines log;
    // "skills" was never registered with the registry, so open() returns null.
    EXPECT_EQ(scene.windows.open(QStringLiteral("skills")), nullptr);
    // Exactly one log line names the missing window.
    EXPECT_EQ(log.lines().filter(QStringLiteral("\"skills\" is not available")).size(), 1);
}

TEST(SceneWindows, OneReaderPerClipAndAnEmptyOneForAMissingClip)
{
    Windows scene;
    const Clip clip = scene.fixture.copy(QStringLiteral("https://example.com/read"));
    QWidget *reader = scene.windows.openReader(clip.id);
    ASSERT_TRUE(reader);
    EXPECT_EQ(static_cast<QLabel *>(reader)->text(), clip.text);
    // A second open of the same clip id gives back the first reader.
    EXPECT_EQ(scene.windows.openReader(clip.id), reader);
    // A fresh random id is not in the library, so the reader maker's QLabel is not used for it.
    QWidget *missing = scene.windows.openReader(QUuid::createUuid());
    ASSERT_TRUE(missing);
    EXPECT_NE(missing, reader);
    EXPECT_FALSE(qobject_cast<QLabel *>(missing));
    // Each is named and sized as designed, however its maker left it.
    for (const QWidget *window : {reader, missing}) {
        // Both get the "Reader" title and a 560x600 minimum, though the maker set a blank title
        // and no minimum.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Reader"));
        EXPECT_EQ(window->minimumSize(), QSize(560, 600));
    }
}

struct PlacementCase
{
    const char *name;
    QSize wanted;
    QSize minimum;
    QRect area;
    QRect placed;
};

void PrintTo(const PlacementCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowPlacement : public testing::TestWithParam<PlacementCase>
{};

// The frame: a 30-pixel title bar and 1-pixel borders.
TEST_P(WindowPlacement, OpensWhollyOnTheScreensFreeArea)
{
    const PlacementCase &c = GetParam();
    // The placed rect is the client area. In SmallIsCentred the 400x300 window has a 402x331
    // frame, so x = (1280-402)/2+1 = 440 and y = floor((800-331)/2)+30 = 264.
    EXPECT_EQ(SceneWindows::placement(c.wanted, c.minimum, QMargins(1, 30, 1, 1), c.area),
              c.placed);
}

// In the narrow-screen case height shrinks to 876-31 = 845. When the minimum still overflows
// (700+31 > 600), the frame is pinned to the area's top, so y = 30 and the title bar stays on
// screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacement,
    testing::Values(
        PlacementCase{"SmallIsCentred", {400, 300}, {}, {0, 0, 1280, 800}, {440, 264, 400, 300}},
        PlacementCase{"TheReaderShrinksToA900PixelScreen",
                      {780, 900},
                      {560, 600},
                      {0, 24, 1440, 876},
                      {330, 54, 780, 845}},
        PlacementCase{
            "WiderThanTheScreenIsNarrowed", {1400, 700}, {}, {0, 0, 1280, 800}, {1, 64, 1278, 700}},
        PlacementCase{"ASecondScreenKeepsItsOwnWindows",
                      {400, 300},
                      {},
                      {1280, 0, 1024, 768},
                      {1592, 248, 400, 300}},
        PlacementCase{"AMinimumBeyondTheScreenKeepsTheTitleBarOnIt",
                      {900, 900},
                      {600, 700},
                      {0, 0, 800, 600},
                      {1, 30, 798, 700}}),
    [](const testing::TestParamInfo<PlacementCase> &info) { return info.param.name; });

} // namespace

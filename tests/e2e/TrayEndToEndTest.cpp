#include "e2e/Quillmoor.h"
#include "platform/X11Connection.h"
#include "x11/HelperProcess.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <xcb/xtest.h>

namespace {

void click(const X11Connection &x11, int x, int y)
{
    xcb_connection_t *c = x11.raw();
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x11.root(), int16_t(x),
                        int16_t(y), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

// A pop-up of the program's on the screen: a mapped window that bypasses the window
// manager and names the program in its class.
bool panelShown(const X11Connection &x11)
{
    xcb_connection_t *c = x11.raw();
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, x11.root()), nullptr);
    if (!tree)
        return false;
    bool shown = false;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !shown; ++i) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool popup = attributes && attributes->override_redirect &&
                           attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        shown = popup && x11.property(children[i], "WM_CLASS").toLower().contains("quillmoor");
    }
    std::free(tree);
    return shown;
}

TEST(TrayEndToEnd, TheIconDocksAndAClickOpensThePanel)
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    ASSERT_TRUE(x11);
    HelperProcess tray(QStringLiteral(QUILLMOOR_TRAY_HOST), {});
    ASSERT_FALSE(tray.waitForLine(QStringLiteral("ready"), 5000).isEmpty());
    QuillmoorHome home;
    std::unique_ptr<RunningQuillmoor> app = home.start({});
    const QStringList docked = tray.waitForLine(QStringLiteral("docked"), 10'000).split(u' ');
    ASSERT_EQ(docked.size(), 3) << app->readLog().toStdString();
    EXPECT_FALSE(panelShown(*x11));
    QTest::qWait(500);
    click(*x11, docked[1].toInt() + 12, docked[2].toInt() + 12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelShown(*x11); }, 5000))
        << app->readLog().toStdString();
    QTest::qWait(3500);
    EXPECT_FALSE(app->readLog().contains(QStringLiteral("no tray")));
    app->process->terminate();
    app->process->waitForFinished();
}

} // namespace

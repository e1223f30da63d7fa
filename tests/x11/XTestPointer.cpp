/*
 * Moves, clicks and scrolls the pointer through XTest on a connection the caller passes in. Each
 * function flushes its requests but does not wait for a round trip, so the events are sent by the
 * time it returns, not yet handled.
 */
#include "x11/XTestPointer.h"

#include <xcb/xtest.h>

namespace XTestPointer {

void moveTo(const X11Connection &x11, QPoint at)
{
    // With the root as the window and a detail of 0, the motion goes to absolute screen
    // coordinates.
    xcb_test_fake_input(x11.raw(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x11.root(),
                        int16_t(at.x()), int16_t(at.y()), 0);
    xcb_flush(x11.raw());
}

void click(const X11Connection &x11, QPoint at)
{
    moveTo(x11, at);
    xcb_connection_t *c = x11.raw();
    // Press and release of button 1 follow the move at the current time, so together they make one
    // click at that point.
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

void scrollDown(const X11Connection &x11, QPoint at, int notches)
{
    moveTo(x11, at);
    xcb_connection_t *c = x11.raw();
    // X reports each notch of the wheel as a click of button 5.
    for (int notch = 0; notch < notches; ++notch) {
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, 5, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 5, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // One flush sends every notch; a count of zero or less still moves the pointer and scrolls
    // nothing.
    xcb_flush(c);
}

} // namespace XTestPointer

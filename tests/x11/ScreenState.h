#pragma once

#include "platform/X11Connection.h"

#include <QPoint>

#include <cstdlib>
#include <memory>

// What the X server shows now, asked over a connection of the test's: each answer comes
// after every request the connection made before it.
namespace ScreenState {

// The window and every window above it are mapped.
inline bool isViewable(const X11Connection &x11, quint32 window)
{
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(x11.raw(), xcb_get_window_attributes(x11.raw(), window),
                                        nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Where the pointer is on the root window.
inline QPoint pointer(const X11Connection &x11)
{
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(x11.raw(), xcb_query_pointer(x11.raw(), x11.root()), nullptr),
        &std::free);
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint(-1, -1);
}

} // namespace ScreenState

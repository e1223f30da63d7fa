#pragma once

#include "platform/FrontWindow.h"
#include "platform/X11Connection.h"

// The front window on X11: the managed window that holds the keyboard, else the window
// manager's active window; without a window manager, the window that holds the keyboard.
class X11FrontWindow final : public FrontWindow
{
public:
    explicit X11FrontWindow(const X11Connection &connection);

    std::optional<AppWindow> frontWindow() const override;

    // The window's description; none when it has gone.
    std::optional<AppWindow> describe(xcb_window_t window) const;

private:
    xcb_window_t focusedTopLevel(const char *marking) const;

    X11Connection m_x11;
};

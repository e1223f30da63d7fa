#pragma once

#include "platform/X11Connection.h"

#include <QByteArray>
#include <QRect>

#include <optional>

// A pop-up of a program on the screen: a mapped top-level window that bypasses the window
// manager and names the program in its class.
struct ProgramPopup
{
    xcb_window_t window = 0;
    QRect geometry;

    // The first such window of the program (its class compared without case), if any.
    static std::optional<ProgramPopup> find(const X11Connection &x11, const QByteArray &program);
};

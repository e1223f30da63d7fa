#pragma once

#include "common/Eventually.h"

#include <QWidget>
#include <QWindow>

// Waits, as eventually does, until the window that holds the widget passes the test.
template<typename Test> bool eventuallyWindow(const QWidget *widget, Test test, int timeoutMs)
{
    return eventually(
        [&] {
            const QWindow *window = widget->window()->windowHandle();
            return window && test(*window);
        },
        timeoutMs);
}

// The widget's window is on the screen.
inline bool eventuallyExposed(const QWidget *widget, int timeoutMs = 5000)
{
    return eventuallyWindow(
        widget, [](const QWindow &window) { return window.isExposed(); }, timeoutMs);
}

// The widget's window has the keyboard.
inline bool eventuallyActive(const QWidget *widget, int timeoutMs = 5000)
{
    return eventuallyWindow(
        widget, [](const QWindow &window) { return window.isActive(); }, timeoutMs);
}

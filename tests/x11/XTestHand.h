#pragma once

#include "platform/X11Connection.h"

#include <QPoint>

#include <chrono>
#include <functional>

// The user's hand on the mouse: moves the pointer and presses its first button through the
// XTest extension on a connection of its own, so that it can run on a thread of its own while
// the application sits in a drag's event loop.
class XTestHand
{
public:
    XTestHand();
    ~XTestHand();
    XTestHand(const XTestHand &) = delete;
    XTestHand &operator=(const XTestHand &) = delete;

    // A point on the root window for a point of the window.
    QPoint onScreen(quint32 window, QPoint point) const;
    void moveTo(QPoint onScreen);
    void press();
    void release();
    // Presses at one point and moves to the other in steps, as a hand does. There it keeps
    // nudging the pointer, since each move asks the drop target again, until mayLetGo()
    // holds or the patience runs out, and lets go.
    void drag(QPoint from, QPoint to, const std::function<bool()> &mayLetGo,
              std::chrono::milliseconds patience);
    // Moves the window's frame on the screen and waits until the window manager has put it
    // there; false when it did not within the time-out.
    bool place(quint32 window, QPoint onScreen);
    const X11Connection &connection() const { return m_x11; }

private:
    void button(uint8_t type);
    // A round trip, so that the server has the event before the next one.
    void sync();

    X11Connection m_x11;
};

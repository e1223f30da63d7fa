#pragma once

#include "platform/X11Connection.h"

#include <QPoint>

// The user's mouse, moved and clicked through the XTest extension on the given connection.
namespace XTestPointer {

void moveTo(const X11Connection &x11, QPoint at);
// A left click at the place.
void click(const X11Connection &x11, QPoint at);
// Turns the wheel towards the user by the notches, over the place.
void scrollDown(const X11Connection &x11, QPoint at, int notches);

} // namespace XTestPointer

#pragma once

#include "platform/X11Connection.h"

// Whether a compositing manager draws the screen, so that windows may be translucent: it
// owns the screen's _NET_WM_CM_S0 selection while it runs.
bool x11CompositorRunning(const X11Connection &connection);

/*
 * Asks the server in one round trip who owns the compositing selection; a failed request or no
 * owner reads as no compositor.
 */
#include "platform/X11Compositor.h"

#include <cstdlib>
#include <memory>

bool x11CompositorRunning(const X11Connection &connection)
{
    const xcb_atom_t selection = connection.atom("_NET_WM_CM_S0");
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(
            connection.raw(), xcb_get_selection_owner(connection.raw(), selection), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

/*
 * Finds a program's pop-up by walking the root's direct children in stacking order. It keeps the
 * first child that is override-redirect, viewable and has a WM_CLASS containing the program name,
 * ignoring case, and records that window's geometry. Each xcb reply is freed with free().
 */
#include "x11/ProgramPopup.h"

#include <cstdlib>

std::optional<ProgramPopup> ProgramPopup::find(const X11Connection &x11, const QByteArray &program)
{
    xcb_connection_t *c = x11.raw();
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, x11.root()), nullptr);
    if (!tree)
        return std::nullopt;
    std::optional<ProgramPopup> found;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    // The loop stops at the first match.
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        // A failed attributes reply counts as not a pop-up.
        const bool popup = attributes && attributes->override_redirect &&
                           attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!popup || !x11.property(children[i], "WM_CLASS").toLower().contains(program.toLower()))
            continue;
        // When the geometry request fails, the window is skipped and the search goes on with the
        // next child.
        if (xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr)) {
            found = ProgramPopup{
                children[i], QRect(geometry->x, geometry->y, geometry->width, geometry->height)};
            std::free(geometry);
        }
    }
    std::free(tree);
    return found;
}

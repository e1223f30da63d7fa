#include "platform/X11WindowActivator.h"

#include "platform/PlatformLog.h"

#include <cstdlib>
#include <memory>

namespace {

// The source indication of a request from a tool rather than an application.
constexpr uint32_t sourceIsTool = 2;

} // namespace

X11WindowActivator::X11WindowActivator(const X11Connection &connection)
    : m_x11(connection)
{}

void X11WindowActivator::activate(quint32 window, quint32 userTime)
{
    if (!m_x11.windowManagerRunning()) {
        // Without a window manager nobody answers the request below.
        giveKeyboard(window);
        return;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_x11.atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = sourceIsTool;
    event.data.data32[1] = userTime;
    xcb_send_event(m_x11.raw(), 0, m_x11.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_x11.raw());
}

// A window that has gone or cannot take the focus refuses it; whoever asked finds out
// through hasKeyboard().
void X11WindowActivator::giveKeyboard(quint32 window)
{
    const uint32_t raise = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_x11.raw(), window, XCB_CONFIG_WINDOW_STACK_MODE, &raise);
    if (xcb_generic_error_t *error = xcb_request_check(
            m_x11.raw(), xcb_set_input_focus_checked(m_x11.raw(), XCB_INPUT_FOCUS_POINTER_ROOT,
                                                     window, XCB_CURRENT_TIME))) {
        qCInfo(platformLog, "input focus refused: error %d", int(error->error_code));
        std::free(error);
    }
    xcb_flush(m_x11.raw());
}

bool X11WindowActivator::hasKeyboard(quint32 window) const
{
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(m_x11.raw(), xcb_get_input_focus(m_x11.raw()), nullptr),
        &std::free);
    if (!focus)
        return false;
    for (xcb_window_t inside = focus->focus; inside != XCB_WINDOW_NONE && inside != m_x11.root();
         inside = m_x11.parentOf(inside)) {
        if (inside == window)
            return true;
    }
    return false;
}

#include "platform/X11PasteKeyboard.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/keysym.h>
#include <cstdlib>
#include <memory>
#include <xcb/xtest.h>

namespace {

// The source indication of a request from a tool rather than an application.
constexpr uint32_t sourceIsTool = 2;

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

X11PasteKeyboard::X11PasteKeyboard(const X11Connection &connection)
    : m_x11(connection)
{}

bool X11PasteKeyboard::isTrusted() const
{
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_x11.raw(), &xcb_test_id);
    return xtest && xtest->present;
}

void X11PasteKeyboard::activate(const AppWindow &window)
{
    if (m_x11.windowManagerRunning()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window.id;
        event.type = m_x11.atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = sourceIsTool;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_x11.raw(), 0, m_x11.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    } else {
        // Without a window manager nobody answers that request. A window that cannot
        // take the focus refuses it; there is nothing better to do then.
        const uint32_t raise = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_x11.raw(), window.id, XCB_CONFIG_WINDOW_STACK_MODE, &raise);
        std::free(xcb_request_check(
            m_x11.raw(), xcb_set_input_focus_checked(m_x11.raw(), XCB_INPUT_FOCUS_POINTER_ROOT,
                                                     window.id, XCB_CURRENT_TIME)));
    }
    xcb_flush(m_x11.raw());
}

void X11PasteKeyboard::typePaste(PasteChord chord, const AppWindow &target)
{
    waitForKeyboard(target.id);
    releaseHeldModifiers();
    const xcb_keycode_t control = m_x11.keycodeOf(XK_Control_L);
    const xcb_keycode_t shift = m_x11.keycodeOf(XK_Shift_L);
    const xcb_keycode_t v = m_x11.keycodeOf(XK_v);
    const bool withShift = chord == PasteChord::ControlShiftV;
    fakeKey(XCB_KEY_PRESS, control);
    if (withShift)
        fakeKey(XCB_KEY_PRESS, shift);
    fakeKey(XCB_KEY_PRESS, v);
    fakeKey(XCB_KEY_RELEASE, v);
    if (withShift)
        fakeKey(XCB_KEY_RELEASE, shift);
    fakeKey(XCB_KEY_RELEASE, control);
    xcb_flush(m_x11.raw());
}

// The user may still hold the hot key's modifiers; with them the chord would be
// another one and paste nothing.
void X11PasteKeyboard::releaseHeldModifiers()
{
    Reply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(m_x11.raw(), xcb_query_keymap(m_x11.raw()), nullptr), &std::free);
    if (!keymap)
        return;
    for (const xcb_keycode_t keycode : m_x11.modifierKeycodes()) {
        if (keymap->keys[keycode / 8] & (1 << (keycode % 8)))
            fakeKey(XCB_KEY_RELEASE, keycode);
    }
}

bool X11PasteKeyboard::hasKeyboard(xcb_window_t window) const
{
    Reply<xcb_get_input_focus_reply_t> focus(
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

// A window manager answers an activation request in its own time; keystrokes sent
// before it does would land in the window that had the keyboard before.
void X11PasteKeyboard::waitForKeyboard(xcb_window_t window) const
{
    const QDeadlineTimer deadline(focusTimeout);
    while (!hasKeyboard(window) && !deadline.hasExpired())
        QThread::msleep(5);
}

void X11PasteKeyboard::fakeKey(uint8_t type, xcb_keycode_t keycode)
{
    if (keycode == XCB_NO_SYMBOL)
        return;
    xcb_test_fake_input(m_x11.raw(), type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

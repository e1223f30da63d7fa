/*
 * Fakes key presses through XTest on a private connection, and round-trips after each event so the
 * server holds it before the call returns. tap(), hold() and type() are built from press() and
 * release(), which go through fake(). Keysyms are turned into keycodes by the connection, and
 * type() consults the keymap to decide on Shift.
 */
#include "x11/XTestKeyboard.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

XTestKeyboard::XTestKeyboard()
    : m_x11(xcb_connect(nullptr, nullptr))
{}

XTestKeyboard::~XTestKeyboard()
{
    xcb_disconnect(m_x11.raw());
}

void XTestKeyboard::fake(uint8_t type, quint32 keysym, std::chrono::milliseconds delay)
{
    // The time of a faked event is how long the server waits before it takes the event.
    xcb_test_fake_input(m_x11.raw(), type, m_x11.keycodeOf(keysym), uint32_t(delay.count()),
                        XCB_WINDOW_NONE, 0, 0, 0);
    // A round trip, so that the server has the key before the test goes on.
    std::free(xcb_get_input_focus_reply(m_x11.raw(), xcb_get_input_focus(m_x11.raw()), nullptr));
}

void XTestKeyboard::press(quint32 keysym)
{
    fake(XCB_KEY_PRESS, keysym);
}

void XTestKeyboard::release(quint32 keysym)
{
    fake(XCB_KEY_RELEASE, keysym);
}

void XTestKeyboard::tap(const QList<quint32> &keysyms)
{
    for (const quint32 keysym : keysyms)
        press(keysym);
    for (qsizetype index = keysyms.size() - 1; index >= 0; --index)
        release(keysyms.at(index));
}

void XTestKeyboard::hold(const QList<quint32> &keysyms, std::chrono::milliseconds time)
{
    for (const quint32 keysym : keysyms)
        press(keysym);
    // Only the last key's release is delayed, so auto-repeat applies to that key alone. The
    // remaining keys are released in reverse afterwards, which means the list must not be empty.
    fake(XCB_KEY_RELEASE, keysyms.last(), time);
    for (qsizetype index = keysyms.size() - 2; index >= 0; --index)
        release(keysyms.at(index));
}

void XTestKeyboard::type(const QString &text)
{
    constexpr quint32 returnKey = 0xff0d;
    constexpr quint32 shiftKey = 0xffe1;
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(m_x11.raw()), &xcb_key_symbols_free);
    for (const QChar character : text) {
        // Latin-1 characters are their own key symbols.
        const quint32 keysym = character == u'\n' ? returnKey : character.unicode();
        const xcb_keycode_t code = m_x11.keycodeOf(keysym);
        // A keysym that is not the first symbol on its keycode needs Shift. For 'A', the key's
        // first symbol is 'a', so Shift and 'A' are tapped together.
        const bool shifted = xcb_key_symbols_get_keysym(symbols.get(), code, 0) != keysym;
        if (shifted)
            tap({shiftKey, keysym});
        else
            tap({keysym});
    }
}

quint16 XTestKeyboard::modifierState() const
{
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(m_x11.raw(), xcb_query_pointer(m_x11.raw(), m_x11.root()), nullptr),
        &std::free);
    // Only the low eight bits of the mask are kept; if the query fails, the result is 0.
    return pointer ? pointer->mask & 0xff : 0;
}

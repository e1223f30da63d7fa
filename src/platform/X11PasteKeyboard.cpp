/*
 * Types a paste chord as XTest events on the application's connection. It first releases every
 * modifier key the keyboard shows as down, then presses the chord's keys in order and releases
 * them in reverse, and flushes once so the whole sequence reaches the server together.
 */
#include "platform/X11PasteKeyboard.h"

#include "platform/X11Reply.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <memory>
#include <xcb/xtest.h>

X11PasteKeyboard::X11PasteKeyboard(const X11Connection &connection)
    : m_x11(connection)
{}

bool X11PasteKeyboard::isTrusted() const
{
    // present tells whether the server offers XTest.
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_x11.raw(), &xcb_test_id);
    return xtest && xtest->present;
}

void X11PasteKeyboard::typePaste(PasteChord chord)
{
    releaseHeldModifiers();
    QList<quint32> keysyms;
    switch (chord) {
    case PasteChord::ControlV:
        keysyms = {XK_Control_L, XK_v};
        break;
    case PasteChord::ControlShiftV:
        keysyms = {XK_Control_L, XK_Shift_L, XK_v};
        break;
    case PasteChord::ShiftInsert:
        keysyms = {XK_Shift_L, XK_Insert};
        break;
    }
    QList<xcb_keycode_t> keycodes;
    for (const quint32 keysym : std::as_const(keysyms))
        keycodes.append(m_x11.keycodeOf(keysym));
    for (const xcb_keycode_t keycode : std::as_const(keycodes))
        fakeKey(XCB_KEY_PRESS, keycode);
    // For Control, Shift, v the releases go v, Shift, Control.
    for (qsizetype index = keycodes.size() - 1; index >= 0; --index)
        fakeKey(XCB_KEY_RELEASE, keycodes.at(index));
    xcb_flush(m_x11.raw());
}

// The user may still hold the hot key's modifiers; with them the chord would be
// another one and paste nothing.
void X11PasteKeyboard::releaseHeldModifiers()
{
    X11Reply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(m_x11.raw(), xcb_query_keymap(m_x11.raw()), nullptr));
    if (!keymap)
        return;
    for (const xcb_keycode_t keycode : m_x11.modifierKeycodes()) {
        // The keymap is a 256-bit map by key code: key code 37 is bit 5 of byte 4.
        if (keymap->keys[keycode / 8] & (1 << (keycode % 8)))
            fakeKey(XCB_KEY_RELEASE, keycode);
    }
}

void X11PasteKeyboard::fakeKey(uint8_t type, xcb_keycode_t keycode)
{
    // keycodeOf gives 0 for a symbol no key types; that key is left out and the rest are still
    // typed.
    if (keycode == XCB_NO_SYMBOL)
        return;
    // XCB_CURRENT_TIME as the time makes the server play the event without delay.
    xcb_test_fake_input(m_x11.raw(), type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

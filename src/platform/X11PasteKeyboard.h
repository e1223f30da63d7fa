#pragma once

#include "platform/PasteKeyboard.h"
#include "platform/X11Connection.h"

// Types keystrokes with the XTest extension.
class X11PasteKeyboard final : public PasteKeyboard
{
public:
    explicit X11PasteKeyboard(const X11Connection &connection);

    // An X11 session whose server has the XTest extension.
    bool isTrusted() const override;
    void typePaste(PasteChord chord) override;

private:
    void releaseHeldModifiers();
    void fakeKey(uint8_t type, xcb_keycode_t keycode);

    X11Connection m_x11;
};

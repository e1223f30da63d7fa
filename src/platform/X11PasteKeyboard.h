#pragma once

#include "platform/PasteKeyboard.h"
#include "platform/X11Connection.h"

#include <chrono>

// Types keystrokes with the XTest extension.
class X11PasteKeyboard final : public PasteKeyboard
{
public:
    // How long typing waits for the window manager to hand the keyboard to the target.
    static constexpr std::chrono::milliseconds focusTimeout{500};

    explicit X11PasteKeyboard(const X11Connection &connection);

    // An X11 session whose server has the XTest extension.
    bool isTrusted() const override;
    void activate(const AppWindow &window) override;
    void typePaste(PasteChord chord, const AppWindow &target) override;

private:
    void releaseHeldModifiers();
    bool hasKeyboard(xcb_window_t window) const;
    void waitForKeyboard(xcb_window_t window) const;
    void fakeKey(uint8_t type, xcb_keycode_t keycode);

    X11Connection m_x11;
};

#pragma once

#include "ui/settings/model/KeyPress.h"

#include <functional>
#include <optional>

class QKeyEvent;

// Reads a key press of this desktop as the stored shortcuts name it: Ctrl, Alt, Shift and
// Super as control, option, shift and command (the reverse of the hot key's grab), the key
// by the unshifted key symbol of the physical key, so that the grab matches the press.
class KeyPressReader
{
public:
    // The key symbol on the first level of the key the event came from.
    using Keysym = std::function<std::optional<quint32>(const QKeyEvent &)>;

    enum class Kind { Escape, ModifierOnly, Key };
    struct Reading
    {
        Kind kind = Kind::Key;
        KeyPress press;
    };

    explicit KeyPressReader(Keysym keysym);
    // The X server's keyboard map of the running application as it is at each press;
    // nothing off X11.
    static KeyPressReader ofApplication();

    Reading read(const QKeyEvent &event) const;

    // The key's label: the fixed names of a few keys, else the symbol's character
    // upper-cased, else empty.
    static QString label(quint32 keyCode, quint32 keysym);

private:
    Keysym m_keysym;
};

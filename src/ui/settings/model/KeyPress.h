#pragma once

#include <QString>

// One key press as a shortcut stores it: the virtual key code and modifier mask of the
// stored shortcuts' numbering, and the key's label.
struct KeyPress
{
    quint32 keyCode = 0;
    quint32 modifiers = 0;
    QString key;

    friend bool operator==(const KeyPress &, const KeyPress &) = default;
};

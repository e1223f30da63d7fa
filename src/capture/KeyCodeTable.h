#pragma once

#include "capture/HotKeyCombo.h"
#include "platform/KeyGrabber.h"

#include <optional>

// Translates stored shortcuts, in the original desktop's key codes and modifier bits,
// into X11 key chords for the global hot key.
namespace KeyCodeTable {

// The X11 key symbol of a virtual key code; none for a key this table does not know.
std::optional<quint32> keysymOf(quint32 keyCode);

// The virtual key code of a key symbol; none for a key this table does not know.
std::optional<quint32> keyCodeOf(quint32 keysym);

// Command becomes Super here: Ctrl+Shift+V already pastes in terminals, and a global
// grab of it would take that away.
KeyModifiers modifiersOf(quint32 mask);

std::optional<KeyChord> chordOf(const HotKeyCombo &combo);

} // namespace KeyCodeTable

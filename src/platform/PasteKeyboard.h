#pragma once

// The keystroke that pastes: Ctrl+V, or Ctrl+Shift+V in most terminals; terminals of the
// xterm family paste the primary selection with Shift+Insert.
enum class PasteChord { ControlV, ControlShiftV, ShiftInsert };

// Types the paste keystroke into another application for the user.
class PasteKeyboard
{
public:
    virtual ~PasteKeyboard() = default;

    // Whether keystrokes can be typed for the user at all.
    virtual bool isTrusted() const = 0;
    // Lets go of modifier keys still held, so that they do not change the chord, then
    // types the chord into the window that has the keyboard.
    virtual void typePaste(PasteChord chord) = 0;
};

#pragma once

#include <Qt>

#include <optional>

// The quick panel's keys while it holds the keyboard: which command a key and its modifiers
// ask for. The controller carries the command out.
namespace QuickPanelKeyMap {

enum class Command {
    Paste,         // Return
    PastePlain,    // Shift+Return
    PasteLink,     // Alt+Return: a link as Markdown
    NextScope,     // Tab
    PreviousScope, // Shift+Tab
    Dismiss,       // Escape: clears the query, else hides the panel
    Down,          // Down
    Up,            // Up
    OpenLink,      // Ctrl+O
    TogglePinned,  // Ctrl+P
    PasteShortcut, // Ctrl+1 .. Ctrl+9
};

struct Press
{
    Command command;
    // The digit of a shortcut paste, else 0.
    int shortcut = 0;
};

// Keypad and group-switch flags say where a key is, not what it means, and are ignored.
std::optional<Press> pressOf(int key, Qt::KeyboardModifiers modifiers);

} // namespace QuickPanelKeyMap

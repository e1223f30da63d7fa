/*
 * Turns a key and its modifiers into a quick-panel command. The modifiers are first narrowed to
 * Shift, Ctrl, Alt and Meta. Return and Enter then go to returnCommand, unmodified keys to
 * plainCommand, Shift+Backtab to the previous scope, and Ctrl keys to links, pinning and digit
 * shortcuts. Any other combination yields no command.
 */
#include "ui/quickpanel/model/QuickPanelKeyMap.h"

namespace {

constexpr Qt::KeyboardModifiers meaningful =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

std::optional<QuickPanelKeyMap::Command> returnCommand(Qt::KeyboardModifiers modifiers)
{
    using enum QuickPanelKeyMap::Command;
    if (modifiers == Qt::NoModifier)
        return Paste;
    if (modifiers == Qt::ShiftModifier)
        return PastePlain;
    if (modifiers == Qt::AltModifier)
        return PasteLink;
    return std::nullopt;
}

std::optional<QuickPanelKeyMap::Command> plainCommand(int key)
{
    using enum QuickPanelKeyMap::Command;
    switch (key) {
    case Qt::Key_Tab:
        return NextScope;
    case Qt::Key_Escape:
        return Dismiss;
    case Qt::Key_Down:
        return Down;
    case Qt::Key_Up:
        return Up;
    default:
        return std::nullopt;
    }
}

} // namespace

namespace QuickPanelKeyMap {

std::optional<Press> pressOf(int key, Qt::KeyboardModifiers modifiers)
{
    // Without this, a keypad bit would make keypad Enter compare unequal to NoModifier and find no
    // command.
    modifiers &= meaningful;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (const std::optional<Command> command = returnCommand(modifiers))
            return Press{*command};
        return std::nullopt;
    }
    if (modifiers == Qt::NoModifier) {
        if (const std::optional<Command> command = plainCommand(key))
            return Press{*command};
        return std::nullopt;
    }
    // Qt reports Shift+Tab as Key_Backtab with Shift still set.
    if (key == Qt::Key_Backtab && modifiers == Qt::ShiftModifier)
        return Press{Command::PreviousScope};
    if (modifiers != Qt::ControlModifier)
        return std::nullopt;
    if (key == Qt::Key_O)
        return Press{Command::OpenLink};
    if (key == Qt::Key_P)
        return Press{Command::TogglePinned};
    // Digit key codes are consecutive, so Ctrl+3 gives shortcut 3.
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return Press{Command::PasteShortcut, key - Qt::Key_0};
    return std::nullopt;
}

} // namespace QuickPanelKeyMap

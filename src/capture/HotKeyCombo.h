#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A keyboard shortcut as the user defaults store it: a virtual key code and modifier
// mask of the original desktop's numbering, and the label of the key.
struct HotKeyCombo
{
    static constexpr quint32 command = 0x100;
    static constexpr quint32 shift = 0x200;
    static constexpr quint32 option = 0x800;
    static constexpr quint32 control = 0x1000;
    // The user-defaults key of the quick panel's shortcut.
    static inline const QString defaultsKey = QStringLiteral("quickPanelHotKey");

    quint32 keyCode = 0;
    quint32 modifiers = 0;
    QString key;

    static HotKeyCombo commandShiftV() { return {9, command | shift, QStringLiteral("V")}; }
    static HotKeyCombo withModifiers(quint16 keyCode, bool command, bool shift, bool option,
                                     bool control, const QString &key);

    // The modifier glyphs in the order control, option, shift, command, then the key.
    QString display() const;
    // The same as a Linux desktop writes it: "Ctrl+Alt+Shift+Super+V", with Command as
    // Super and the Return, Tab and Delete glyphs as Enter, Tab and Backspace.
    QString linuxDisplay() const;
    // The same, one element each, the key label whole.
    QStringList keys() const;
    // Needs command, option or control (shift alone is not enough) and a key label.
    bool isUsable() const;
    // Key code, colon, mask, colon, key label, the numbers in decimal.
    QString stored() const;

    // None when the text does not parse or names no command, option or control.
    static std::optional<HotKeyCombo> fromStored(const QString &text);
    // Command-Shift-V for an absent or unreadable text.
    static HotKeyCombo storedOrDefault(const std::optional<QString> &text);

    friend bool operator==(const HotKeyCombo &, const HotKeyCombo &) = default;
};

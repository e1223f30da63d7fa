/*
 * Converts a shortcut between its stored text, its modifier glyphs and a Linux-style name.
 * Modifiers are bits in one mask; display(), keys() and linuxDisplay() walk fixed tables in
 * control, option, shift, command order, and fromStored() parses what stored() writes, refusing
 * anything without command, option or control.
 */
#include "capture/HotKeyCombo.h"

#include <array>
#include <utility>

namespace {

// Shift is left out, so a mask with only shift, such as 0x200, fails both isUsable() and
// fromStored().
constexpr quint32 commandOptionControl =
    HotKeyCombo::command | HotKeyCombo::option | HotKeyCombo::control;

const std::array<std::pair<quint32, QStringView>, 4> &glyphs()
{
    static const std::array<std::pair<quint32, QStringView>, 4> ordered{{
        {HotKeyCombo::control, u"\u2303"},
        {HotKeyCombo::option, u"\u2325"},
        {HotKeyCombo::shift, u"\u21E7"},
        {HotKeyCombo::command, u"\u2318"},
    }};
    return ordered;
}

// Accepts an optional '+' and then decimal digits only; empty text, any other character, or a
// value above 4294967295 gives none, checked digit by digit so the 64-bit total never overflows.
std::optional<quint32> decimal(QStringView text)
{
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + quint64(c.unicode() - u'0');
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return quint32(value);
}

} // namespace

HotKeyCombo HotKeyCombo::withModifiers(quint16 keyCode, bool command, bool shift, bool option,
                                       bool control, const QString &key)
{
    quint32 mask = 0;
    // The bits are distinct, so adding them equals or-ing them: command and shift give 0x300.
    if (command)
        mask += HotKeyCombo::command;
    if (shift)
        mask += HotKeyCombo::shift;
    if (option)
        mask += HotKeyCombo::option;
    if (control)
        mask += HotKeyCombo::control;
    return {keyCode, mask, key};
}

QString HotKeyCombo::display() const
{
    return keys().join(QString());
}

QString HotKeyCombo::linuxDisplay() const
{
    static const std::pair<quint32, const char *> names[] = {
        {control, "Ctrl"}, {option, "Alt"}, {shift, "Shift"}, {command, "Super"}};
    static const std::pair<QStringView, const char *> keyNames[] = {
        {u"\u21A9", "Enter"}, {u"\u21E5", "Tab"}, {u"\u232B", "Backspace"}};
    QStringList parts;
    // Example: command and shift with the key V give Shift+Super+V.
    for (const auto &[mask, name] : names) {
        if (modifiers & mask)
            parts.append(QLatin1String(name));
    }
    QString shown = key;
    for (const auto &[glyph, name] : keyNames) {
        if (key == glyph)
            shown = QLatin1String(name);
    }
    parts.append(shown);
    return parts.join(u'+');
}

QStringList HotKeyCombo::keys() const
{
    QStringList keys;
    for (const auto &[mask, glyph] : glyphs()) {
        if (modifiers & mask)
            keys.append(glyph.toString());
    }
    keys.append(key);
    return keys;
}

bool HotKeyCombo::isUsable() const
{
    return (modifiers & commandOptionControl) != 0 && !key.isEmpty();
}

QString HotKeyCombo::stored() const
{
    return QString::number(keyCode) + u':' + QString::number(modifiers) + u':' + key;
}

std::optional<HotKeyCombo> HotKeyCombo::fromStored(const QString &text)
{
    // At most two splits, so that a key label holding a colon survives whole.
    const qsizetype first = text.indexOf(u':');
    // Example: "41:4096::" splits at indexes 2 and 7, giving key code 41, mask 4096 (control) and
    // key ":"; "9:512:V" is refused because shift is its only modifier.
    const qsizetype second = first < 0 ? -1 : text.indexOf(u':', first + 1);
    if (second < 0)
        return std::nullopt;
    const std::optional<quint32> keyCode = decimal(QStringView(text).left(first));
    const std::optional<quint32> mask =
        decimal(QStringView(text).mid(first + 1, second - first - 1));
    const QString key = text.mid(second + 1);
    if (!keyCode || !mask || key.isEmpty() || (*mask & commandOptionControl) == 0)
        return std::nullopt;
    return HotKeyCombo{*keyCode, *mask, key};
}

HotKeyCombo HotKeyCombo::storedOrDefault(const std::optional<QString> &text)
{
    std::optional<HotKeyCombo> combo = text ? fromStored(*text) : std::nullopt;
    return combo.value_or(commandShiftV());
}

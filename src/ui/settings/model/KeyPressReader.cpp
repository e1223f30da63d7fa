/*
 * Turns a Qt key event into a reading for the shortcut recorder: Escape, a bare modifier, or a key
 * with a modifier mask, a key code and a label. The key code comes from the key symbol a Keysym
 * function supplies, mapped through KeyCodeTable. ofApplication builds that function over the X
 * server's keyboard map, looking up the event's native scan code. Without X11, or without a known
 * symbol, the press still reads as a key, with key code zero and an empty label.
 */
#include "ui/settings/model/KeyPressReader.h"

#include "capture/HotKeyCombo.h"
#include "capture/KeyCodeTable.h"
#include "platform/X11Connection.h"
#include "ui/settings/model/SettingsWords.h"

#include <QHash>
#include <QKeyEvent>

#include <memory>
#include <xcb/xcb_keysyms.h>

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

quint32 maskOf(Qt::KeyboardModifiers modifiers)
{
    quint32 mask = 0;
    // Super reaches Qt as Meta and is stored as command; Ctrl+Shift gives control | shift.
    if (modifiers & Qt::MetaModifier)
        mask |= HotKeyCombo::command;
    if (modifiers & Qt::ShiftModifier)
        mask |= HotKeyCombo::shift;
    if (modifiers & Qt::AltModifier)
        mask |= HotKeyCombo::option;
    if (modifiers & Qt::ControlModifier)
        mask |= HotKeyCombo::control;
    return mask;
}

// The character a Latin-1 or Unicode key symbol types; none for function keys.
std::optional<char32_t> characterOf(quint32 keysym)
{
    // Latin-1 key symbols equal their code points, so 0x61 types a.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return keysym;
    // A Unicode key symbol carries its code point under the 0x01000000 marker: 0x01000416 types
    // U+0416.
    if ((keysym & 0xFF000000) == 0x01000000)
        return keysym & 0x00FFFFFF;
    return std::nullopt;
}

} // namespace

KeyPressReader::KeyPressReader(Keysym keysym)
    : m_keysym(std::move(keysym))
{}

KeyPressReader KeyPressReader::ofApplication()
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    if (!x11)
        return KeyPressReader([](const QKeyEvent &) { return std::optional<quint32>(); });
    // The map is read afresh at each press: the user may have switched layouts since the last.
    return KeyPressReader(
        [connection = x11->raw()](const QKeyEvent &event) -> std::optional<quint32> {
            // Allocated per press and freed by the unique_ptr on every return path.
            const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
                xcb_key_symbols_alloc(connection), &xcb_key_symbols_free);
            const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(
                symbols.get(), static_cast<xcb_keycode_t>(event.nativeScanCode()), 0);
            if (keysym == XCB_NO_SYMBOL)
                return std::nullopt;
            return keysym;
        });
}

KeyPressReader::Reading KeyPressReader::read(const QKeyEvent &event) const
{
    // Checked before the modifier test, so Escape always cancels.
    if (event.key() == Qt::Key_Escape)
        return {Kind::Escape, {}};
    if (isModifierKey(event.key()))
        return {Kind::ModifierOnly, {}};
    // The modifiers are kept even when the key itself is not known.
    KeyPress press{.modifiers = maskOf(event.modifiers())};
    const std::optional<quint32> keysym = m_keysym(event);
    const std::optional<quint32> keyCode = keysym ? KeyCodeTable::keyCodeOf(*keysym) : std::nullopt;
    if (keyCode) {
        press.keyCode = *keyCode;
        press.key = label(*keyCode, *keysym);
    }
    return {Kind::Key, press};
}

QString KeyPressReader::label(quint32 keyCode, quint32 keysym)
{
    static const QHash<quint32, QString> named{
        {36, QStringLiteral("↩")},    {48, QStringLiteral("⇥")},   {51, QStringLiteral("⌫")},
        {122, QStringLiteral("F1")},  {120, QStringLiteral("F2")}, {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")},  {96, QStringLiteral("F5")},  {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},   {100, QStringLiteral("F8")}, {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")},
    };
    // Checked before the table, so this label comes out translated.
    if (keyCode == 49)
        return SettingsWords::space();
    if (auto found = named.constFind(keyCode); found != named.constEnd())
        return *found;
    const std::optional<char32_t> character = characterOf(keysym);
    if (!character)
        return {};
    // Upper-cased, so a shows as A, as on a key cap.
    return QString::fromUcs4(&*character, 1).toUpper();
}

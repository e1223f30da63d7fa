/*
 * Maps stored virtual key codes to X11 keysyms through one fixed table, and mask bits to
 * KeyModifiers, so chordOf() can turn a HotKeyCombo into the KeyChord a grab uses. The table is
 * built on first use, and keyCodeOf() builds its own reversed copy the same way.
 */
#include "capture/KeyCodeTable.h"

#include <QHash>

#include <X11/keysym.h>

namespace {

// Virtual key codes of the ANSI keyboard layout, by key position.
const QHash<quint32, quint32> &keysyms()
{
    // Codes are key positions, not ordered by symbol: the function keys sit at scattered codes,
    // such as F1 at 0x7A and F2 at 0x78. Codes absent here, 0x0A and 0x34 among them, have no
    // keysym.
    static const QHash<quint32, quint32> table{
        {0x00, XK_a},           {0x01, XK_s},          {0x02, XK_d},
        {0x03, XK_f},           {0x04, XK_h},          {0x05, XK_g},
        {0x06, XK_z},           {0x07, XK_x},          {0x08, XK_c},
        {0x09, XK_v},           {0x0B, XK_b},          {0x0C, XK_q},
        {0x0D, XK_w},           {0x0E, XK_e},          {0x0F, XK_r},
        {0x10, XK_y},           {0x11, XK_t},          {0x12, XK_1},
        {0x13, XK_2},           {0x14, XK_3},          {0x15, XK_4},
        {0x16, XK_6},           {0x17, XK_5},          {0x18, XK_equal},
        {0x19, XK_9},           {0x1A, XK_7},          {0x1B, XK_minus},
        {0x1C, XK_8},           {0x1D, XK_0},          {0x1E, XK_bracketright},
        {0x1F, XK_o},           {0x20, XK_u},          {0x21, XK_bracketleft},
        {0x22, XK_i},           {0x23, XK_p},          {0x24, XK_Return},
        {0x25, XK_l},           {0x26, XK_j},          {0x27, XK_apostrophe},
        {0x28, XK_k},           {0x29, XK_semicolon},  {0x2A, XK_backslash},
        {0x2B, XK_comma},       {0x2C, XK_slash},      {0x2D, XK_n},
        {0x2E, XK_m},           {0x2F, XK_period},     {0x30, XK_Tab},
        {0x31, XK_space},       {0x32, XK_grave},      {0x33, XK_BackSpace},
        {0x35, XK_Escape},      {0x41, XK_KP_Decimal}, {0x43, XK_KP_Multiply},
        {0x45, XK_KP_Add},      {0x4B, XK_KP_Divide},  {0x4C, XK_KP_Enter},
        {0x4E, XK_KP_Subtract}, {0x51, XK_KP_Equal},   {0x52, XK_KP_0},
        {0x53, XK_KP_1},        {0x54, XK_KP_2},       {0x55, XK_KP_3},
        {0x56, XK_KP_4},        {0x57, XK_KP_5},       {0x58, XK_KP_6},
        {0x59, XK_KP_7},        {0x5B, XK_KP_8},       {0x5C, XK_KP_9},
        {0x7A, XK_F1},          {0x78, XK_F2},         {0x63, XK_F3},
        {0x76, XK_F4},          {0x60, XK_F5},         {0x61, XK_F6},
        {0x62, XK_F7},          {0x64, XK_F8},         {0x65, XK_F9},
        {0x6D, XK_F10},         {0x67, XK_F11},        {0x6F, XK_F12},
        {0x69, XK_F13},         {0x6B, XK_F14},        {0x71, XK_F15},
        {0x6A, XK_F16},         {0x40, XK_F17},        {0x4F, XK_F18},
        {0x50, XK_F19},         {0x5A, XK_F20},        {0x72, XK_Help},
        {0x73, XK_Home},        {0x74, XK_Prior},      {0x75, XK_Delete},
        {0x77, XK_End},         {0x79, XK_Next},       {0x7B, XK_Left},
        {0x7C, XK_Right},       {0x7D, XK_Down},       {0x7E, XK_Up},
    };
    return table;
}

} // namespace

namespace KeyCodeTable {

std::optional<quint32> keysymOf(quint32 keyCode)
{
    const QHash<quint32, quint32> &table = keysyms();
    // Example: 0x09 gives XK_v, the key of the default Command-Shift-V; 0x0A gives none.
    if (auto found = table.constFind(keyCode); found != table.constEnd())
        return *found;
    return std::nullopt;
}

std::optional<quint32> keyCodeOf(quint32 keysym)
{
    // Built once, on the first call. No keysym appears twice in the table, so
    // keyCodeOf(keysymOf(c)) returns c for every listed code.
    static const QHash<quint32, quint32> reversed = [] {
        QHash<quint32, quint32> table;
        for (auto entry = keysyms().constBegin(); entry != keysyms().constEnd(); ++entry)
            table.insert(entry.value(), entry.key());
        return table;
    }();
    if (auto found = reversed.constFind(keysym); found != reversed.constEnd())
        return *found;
    return std::nullopt;
}

KeyModifiers modifiersOf(quint32 mask)
{
    // Each bit maps on its own and unknown bits are ignored: 0x1200 gives Control and Shift, and 0
    // gives no modifiers.
    KeyModifiers modifiers;
    if (mask & HotKeyCombo::command)
        modifiers |= KeyModifier::Super;
    if (mask & HotKeyCombo::shift)
        modifiers |= KeyModifier::Shift;
    if (mask & HotKeyCombo::option)
        modifiers |= KeyModifier::Alt;
    if (mask & HotKeyCombo::control)
        modifiers |= KeyModifier::Control;
    return modifiers;
}

std::optional<KeyChord> chordOf(const HotKeyCombo &combo)
{
    // Only the key code can make this fail, since any mask yields modifiers; a HotKey built from
    // an unknown code has no chord and grabs nothing.
    const std::optional<quint32> keysym = keysymOf(combo.keyCode);
    if (!keysym)
        return std::nullopt;
    return KeyChord{*keysym, modifiersOf(combo.modifiers)};
}

} // namespace KeyCodeTable

/*
 * Checks, through a table of named cases, the Linux display text of a hot key combination.
 * Together the cases show command written as Super, option as Alt and control as Ctrl, with
 * modifiers ordered Ctrl, Alt, Shift, Super before the key. The glyphs stored for return, tab and
 * delete become Enter, Tab and Backspace, while a key named by a word such as Space passes through
 * unchanged.
 */
#include "capture/HotKeyCombo.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char *name;
    HotKeyCombo combo;
    const char *text;
};

// Lets gtest print a failing case by its name instead of as a dump of the struct's bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class HotKeyText : public testing::TestWithParam<TextCase>
{};

TEST_P(HotKeyText, WritesTheLinuxForm)
{
    EXPECT_EQ(GetParam().combo.linuxDisplay().toStdString(), GetParam().text);
}

// Short aliases for the modifier bits. The AllModifiers row ORs all four together, so the text
// must spell every modifier in its fixed order.
constexpr quint32 command = HotKeyCombo::command;
constexpr quint32 shift = HotKeyCombo::shift;
constexpr quint32 option = HotKeyCombo::option;
constexpr quint32 control = HotKeyCombo::control;

INSTANTIATE_TEST_SUITE_P(
    Table, HotKeyText,
    testing::Values(TextCase{"Default", HotKeyCombo::commandShiftV(), "Shift+Super+V"},
                    TextCase{"AllModifiers",
                             {9, command | shift | option | control, QStringLiteral("V")},
                             "Ctrl+Alt+Shift+Super+V"},
                    TextCase{"Return", {36, control, QStringLiteral("\u21A9")}, "Ctrl+Enter"},
                    TextCase{"Tab", {48, option, QStringLiteral("\u21E5")}, "Alt+Tab"},
                    TextCase{"Delete", {51, command, QStringLiteral("\u232B")}, "Super+Backspace"},
                    TextCase{"Space", {49, control, QStringLiteral("Space")}, "Ctrl+Space"}),
    [](const testing::TestParamInfo<TextCase> &info) { return info.param.name; });

} // namespace

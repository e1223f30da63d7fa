/*
 * Checks HotKeyCombo, the hot key value. Its stored text has the form "key code:modifier
 * mask:label" and parses back to an equal combo, with a fallback to Command-Shift-V when the text
 * is absent or malformed. The tests also cover its glyph display, its rule for when a combo is
 * usable, and how KeyCodeTable::chordOf turns it into an X11 keysym and modifier chord.
 */
#include "capture/HotKeyCombo.h"

#include "capture/KeyCodeTable.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

// All four modifier bits at once. The stored cases below show command as 256, shift as 512, option
// as 2048 and control as 4096, so this is 6912.
constexpr quint32 allFour =
    HotKeyCombo::control | HotKeyCombo::option | HotKeyCombo::shift | HotKeyCombo::command;

TEST(HotKeyCombo, StoredTextRoundTrips)
{
    const HotKeyCombo standard = HotKeyCombo::commandShiftV();
    // The mask 768 is command 256 plus shift 512, and key code 9 carries the label V.
    EXPECT_EQ(standard.stored(), QStringLiteral("9:768:V"));
    EXPECT_EQ(HotKeyCombo::fromStored(standard.stored()), standard);
    const HotKeyCombo f5{0x60, allFour, QStringLiteral("F5")};
    EXPECT_EQ(HotKeyCombo::fromStored(f5.stored()), f5);
}

TEST(HotKeyCombo, ParsesOnlyWellFormedStoredTexts)
{
    // The label is everything after the second colon, so "41:2048::" gives ":" and "7:256:a:b"
    // gives "a:b". A mask without command, option or control, an empty label, a non-decimal field,
    // or a key code of 2^32 gives nothing.
    const QList<std::pair<QString, std::optional<HotKeyCombo>>> cases{
        {"9:768:V", HotKeyCombo::commandShiftV()},
        {"40:4096:K", HotKeyCombo{40, HotKeyCombo::control, "K"}},
        {"41:2048::", HotKeyCombo{41, HotKeyCombo::option, ":"}},
        {"7:256:a:b", HotKeyCombo{7, HotKeyCombo::command, "a:b"}},
        {"9:512:V", std::nullopt},          // shift alone
        {"9:768:", std::nullopt},           // no key label
        {"9:768", std::nullopt},            // two pieces
        {"x9:768:V", std::nullopt},         // key code not decimal
        {"9:0x300:V", std::nullopt},        // mask not decimal
        {"4294967296:768:V", std::nullopt}, // key code beyond 32 bits
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(HotKeyCombo::fromStored(text), expected);
    }
}

TEST(HotKeyCombo, AbsentOrUnreadableStoredTextMeansCommandShiftV)
{
    EXPECT_EQ(HotKeyCombo::storedOrDefault(std::nullopt), HotKeyCombo::commandShiftV());
    EXPECT_EQ(HotKeyCombo::storedOrDefault(QStringLiteral("garbage")),
              HotKeyCombo::commandShiftV());
    EXPECT_EQ(HotKeyCombo::storedOrDefault(QStringLiteral("40:4096:K")),
              (HotKeyCombo{40, HotKeyCombo::control, "K"}));
}

TEST(HotKeyCombo, DisplaysGlyphsInControlOptionShiftCommandOrder)
{
    const HotKeyCombo combo = HotKeyCombo::withModifiers(40, true, true, true, true, "K");
    EXPECT_EQ(combo.modifiers, allFour);
    // The glyphs keep this fixed order. keys() returns the same pieces one per entry, and a named
    // key such as Space stays a single entry.
    EXPECT_EQ(combo.display(), QStringLiteral("⌃⌥⇧⌘K"));
    EXPECT_EQ(combo.keys(), (QStringList{"⌃", "⌥", "⇧", "⌘", "K"}));
    EXPECT_EQ(HotKeyCombo::commandShiftV().display(), QStringLiteral("⇧⌘V"));
    EXPECT_EQ((HotKeyCombo{49, HotKeyCombo::option, "Space"}).keys(), (QStringList{"⌥", "Space"}));
}

TEST(HotKeyCombo, UsableNeedsCommandOptionOrControlAndAKey)
{
    EXPECT_TRUE(HotKeyCombo::commandShiftV().isUsable());
    EXPECT_TRUE((HotKeyCombo{9, HotKeyCombo::control, "V"}).isUsable());
    // Shift alone is not enough, and an empty label fails even with command.
    EXPECT_FALSE((HotKeyCombo{9, HotKeyCombo::shift, "V"}).isUsable());
    EXPECT_FALSE((HotKeyCombo{9, HotKeyCombo::command, ""}).isUsable());
}

TEST(KeyCodeTable, TranslatesKeysAndModifiersForX11)
{
    // Command becomes Super and option becomes Alt. A key code with no X11 keysym, here 0x0A,
    // gives no chord at all rather than a partial one.
    const QList<std::pair<HotKeyCombo, std::optional<KeyChord>>> cases{
        {HotKeyCombo::commandShiftV(), KeyChord{XK_v, KeyModifier::Super | KeyModifier::Shift}},
        {HotKeyCombo{0x31, HotKeyCombo::option | HotKeyCombo::control, "Space"},
         KeyChord{XK_space, KeyModifier::Alt | KeyModifier::Control}},
        {HotKeyCombo{0x12, HotKeyCombo::control, "1"}, KeyChord{XK_1, KeyModifier::Control}},
        {HotKeyCombo{0x7A, HotKeyCombo::command, "F1"}, KeyChord{XK_F1, KeyModifier::Super}},
        {HotKeyCombo{0x0A, HotKeyCombo::command, "§"}, std::nullopt},
    };
    for (const auto &[combo, expected] : cases) {
        SCOPED_TRACE(combo.stored().toStdString());
        EXPECT_EQ(KeyCodeTable::chordOf(combo), expected);
    }
}

} // namespace

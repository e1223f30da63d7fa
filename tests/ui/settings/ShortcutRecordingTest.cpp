/*
 * Tests the two halves of shortcut recording. KeyPressReader turns a Qt key event into a kind
 * (escape, modifier only or key) and, for a key, into a stored code, a modifier mask and a label;
 * usKeysym stands in for the keyboard map so results do not depend on the machine.
 * ShortcutRecording keeps the combination in QSettings under HotKeyCombo::defaultsKey. A press
 * made while recording is checked, offered to the register function and, if accepted, stored,
 * except that the default Shift+Super+V removes the key instead. A refused or unusable press
 * leaves a problem text, which start clears, stop keeps and reset replaces or clears.
 */
#include "ui/settings/model/ShortcutRecording.h"

#include "common/QtPrinters.h"
#include "ui/settings/model/KeyPressReader.h"

#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace Qt::StringLiterals;

namespace {

// The unshifted key symbol of a few keys of a US keyboard.
std::optional<quint32> usKeysym(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    // F1 to F12 are consecutive in both, so Key_F5 gives XK_F1 + 4, which is XK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return XK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
        return XK_Return;
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Tab:
        return XK_Tab;
    case Qt::Key_Backspace:
        return XK_BackSpace;
    // E acute gets a symbol here, yet the table below expects no label for it.
    case Qt::Key_Eacute:
        return XK_eacute;
    default:
        return std::nullopt;
    }
}

// The event carries no native codes, so only the key, the modifiers and usKeysym's symbol are
// read.
KeyPressReader::Reading readKey(int key, Qt::KeyboardModifiers modifiers)
{
    const QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return KeyPressReader(usKeysym).read(event);
}

TEST(KeyPressReaderTest, ReadsTheStoredCodeMaskAndLabelOfAPress)
{
    // Each modifier adds its own bit to the mask: Shift 0x200, Alt 0x800, Meta 0x100 and Ctrl
    // 0x1000, so Ctrl+Alt+Meta gives 0x1000 + 0x800 + 0x100 = 0x1900.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyPress press;
    } cases[] = {
        {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, {40, 0x1900, u"K"_s}},
        {Qt::Key_V, Qt::MetaModifier | Qt::ShiftModifier, {9, 0x300, u"V"_s}},
        {Qt::Key_A, Qt::ShiftModifier, {0, 0x200, u"A"_s}},
        {Qt::Key_Space, Qt::AltModifier, {49, 0x800, u"Space"_s}},
        {Qt::Key_Return, Qt::MetaModifier, {36, 0x100, u"↩"_s}},
        {Qt::Key_Tab, Qt::ControlModifier, {48, 0x1000, u"⇥"_s}},
        {Qt::Key_Backspace, Qt::ControlModifier, {51, 0x1000, u"⌫"_s}},
        {Qt::Key_F5, Qt::ControlModifier, {96, 0x1000, u"F5"_s}},
        {Qt::Key_F10, Qt::ControlModifier, {109, 0x1000, u"F10"_s}},
        // Keypad and AltGr say nothing about the shortcut.
        {Qt::Key_K,
         Qt::ControlModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier,
         {40, 0x1000, u"K"_s}},
        // A key the stored codes do not name has no label, and so is refused.
        {Qt::Key_Eacute, Qt::ControlModifier, {0, 0x1000, QString()}},
        {Qt::Key_Launch0, Qt::ControlModifier, {0, 0x1000, QString()}},
    };
    for (const auto &c : cases) {
        const KeyPressReader::Reading reading = readKey(c.key, c.modifiers);
        // Every case, the unlabelled ones included, reads as a key; the refusal comes later, in
        // ShortcutRecording.
        EXPECT_EQ(reading.kind, KeyPressReader::Kind::Key) << c.key;
        EXPECT_EQ(reading.press, c.press) << c.key << " " << reading.press.key.toStdString();
    }
}

TEST(KeyPressReaderTest, TellsEscapeAndModifierKeysApart)
{
    // Escape with Ctrl held is still Escape, so a modifier does not turn it into a shortcut.
    EXPECT_EQ(readKey(Qt::Key_Escape, Qt::ControlModifier).kind, KeyPressReader::Kind::Escape);
    // Lock keys and AltGr are read the same way as Ctrl or Shift: pressed alone they are not a
    // key.
    for (const int key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta,
                          Qt::Key_Super_L, Qt::Key_AltGr, Qt::Key_CapsLock})
        EXPECT_EQ(readKey(key, Qt::ControlModifier).kind, KeyPressReader::Kind::ModifierOnly)
            << key;
}

class ShortcutRecordingTest : public testing::Test
{
protected:
    // Empty when nothing is stored, since a missing key gives an invalid QVariant whose string is
    // empty.
    QString stored() const { return settings.value(HotKeyCombo::defaultsKey).toString(); }

    QTemporaryDir folder;
    QSettings settings{folder.filePath(u"settings.ini"_s), QSettings::IniFormat};
    QList<HotKeyCombo> registered;
    bool accepts = true;
    // Every registration attempt is appended, and the answer is whatever accepts holds at that
    // moment; declared last, so settings and registered exist first.
    ShortcutRecording recording{settings, [this](const HotKeyCombo &combo) {
                                    registered.append(combo);
                                    return accepts;
                                }};
};

TEST_F(ShortcutRecordingTest, AUsablePressIsRegisteredStoredAndEndsTheRecording)
{
    // With nothing stored, the title is the default combination and there is nothing to reset.
    EXPECT_EQ(recording.title(), u"Shift+Super+V"_s);
    EXPECT_FALSE(recording.canReset());
    recording.start();
    EXPECT_EQ(recording.title(), u"Press a shortcut…"_s);
    recording.press({40, 0x1900, u"K"_s});
    EXPECT_FALSE(recording.isRecording());
    // Code, mask and label joined by colons; 6400 is 0x1900 written in decimal.
    EXPECT_EQ(stored(), u"40:6400:K"_s);
    EXPECT_EQ(recording.title(), u"Ctrl+Alt+Super+K"_s);
    EXPECT_TRUE(recording.canReset());
    EXPECT_TRUE(recording.problem().isEmpty());

    recording.start();
    recording.press({9, 0x300, u"V"_s});
    // Recording the default removes the stored key instead of writing it, so reset has nothing to
    // undo.
    EXPECT_FALSE(settings.contains(HotKeyCombo::defaultsKey));
    EXPECT_FALSE(recording.canReset());
    // Both presses were offered to registration, the default included.
    EXPECT_EQ(registered.size(), 2);
}

TEST_F(ShortcutRecordingTest, APressWithoutCtrlAltOrSuperIsExplainedAndRecordingGoesOn)
{
    recording.start();
    // Shift alone, no modifier, and Ctrl on a key with no label: all three fail the check before
    // registration.
    for (const KeyPress &press :
         {KeyPress{0, 0x200, u"A"_s}, KeyPress{0, 0, u"A"_s}, KeyPress{0, 0x1000, QString()}}) {
        recording.press(press);
        EXPECT_TRUE(recording.isRecording());
        EXPECT_EQ(recording.problem(), u"Use ⌘, ⌃ or ⌥ with a key."_s);
    }
    EXPECT_TRUE(registered.isEmpty());
    // Stopping, as Escape does, leaves the message.
    recording.stop();
    EXPECT_EQ(recording.problem(), u"Use ⌘, ⌃ or ⌥ with a key."_s);
    // Starting again is what clears it.
    recording.start();
    EXPECT_TRUE(recording.problem().isEmpty());
}

TEST_F(ShortcutRecordingTest, ARefusedShortcutKeepsTheOldOneAndSaysWhoHasIt)
{
    settings.setValue(HotKeyCombo::defaultsKey, u"40:6400:K"_s);
    // Every registration now fails, the reset below included.
    accepts = false;
    recording.start();
    recording.press({49, 0x800, u"Space"_s});
    // A refused press ends the recording instead of waiting for another.
    EXPECT_FALSE(recording.isRecording());
    EXPECT_EQ(recording.problem(), u"Alt+Space is used by another app. Try another."_s);
    EXPECT_EQ(stored(), u"40:6400:K"_s);

    // Reset offers the default combination, which is refused too, and the message names it.
    recording.reset();
    EXPECT_EQ(recording.problem(), u"Shift+Super+V is used by another app. Try another."_s);
    accepts = true;
    recording.reset();
    EXPECT_TRUE(recording.problem().isEmpty());
    // Once the default is accepted, the stored key is removed, not written.
    EXPECT_FALSE(settings.contains(HotKeyCombo::defaultsKey));
}

TEST_F(ShortcutRecordingTest, AStoredValueThatDoesNotParseShowsTheDefaultWithoutReset)
{
    // 512 is 0x200, the Shift-only mask that a recording refuses, so the stored value reads as no
    // combination and the default shows.
    settings.setValue(HotKeyCombo::defaultsKey, u"40:512:K"_s);
    EXPECT_EQ(recording.current(), HotKeyCombo::commandShiftV());
    EXPECT_FALSE(recording.canReset());
    // Text without the stored shape at all falls back the same way.
    settings.setValue(HotKeyCombo::defaultsKey, u"nonsense"_s);
    EXPECT_EQ(recording.title(), u"Shift+Super+V"_s);
}

TEST_F(ShortcutRecordingTest, ResetIsHiddenWhileRecording)
{
    settings.setValue(HotKeyCombo::defaultsKey, u"40:6400:K"_s);
    EXPECT_TRUE(recording.canReset());
    // toggle starts a recording when none runs and stops one that does.
    recording.toggle();
    EXPECT_FALSE(recording.canReset());
    recording.toggle();
    EXPECT_FALSE(recording.isRecording());
    EXPECT_TRUE(recording.canReset());
    // Presses outside a recording are not for the recorder.
    recording.press({40, 0x1000, u"K"_s});
    EXPECT_TRUE(registered.isEmpty());
}

} // namespace

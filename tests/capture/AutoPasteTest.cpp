#include "capture/AutoPaste.h"

#include "capture/PasteboardWatcher.h"
#include "common/QtPrinters.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakePasteKeyboard.h"

#include <gtest/gtest.h>

namespace {

const AppWindow editorWindow{.id = 0x600003,
                             .pid = 4242,
                             .instanceName = "gedit",
                             .className = "Gedit",
                             .title = "notes.txt"};

class AutoPasteTest : public ::testing::Test
{
protected:
    AutoPasteTest()
        : autoPaste(clipboard, keyboard, [this](std::chrono::milliseconds wait, auto then) {
            waits.append(wait);
            pending.append(std::move(then));
        })
    {}

    void passTime()
    {
        for (const auto &then : std::exchange(pending, {}))
            then();
    }

    FakeClipboard clipboard;
    FakePasteKeyboard keyboard;
    QList<std::chrono::milliseconds> waits;
    QList<std::function<void()>> pending;
    AutoPaste autoPaste;
};

TEST_F(AutoPasteTest, TrustedPasteWritesActivatesThenTypesOnceAfterTheDelay)
{
    const auto outcome = autoPaste.paste(
        QStringLiteral("hello"), RichText::make(std::nullopt, "<b>hello</b>"), editorWindow);
    EXPECT_EQ(outcome, AutoPaste::Outcome::pasted);
    EXPECT_EQ(clipboard.content().names(),
              (QStringList{ClipboardFormats::html, ClipboardFormats::plainText,
                           PasteboardWatcher::selfMarker}));
    EXPECT_EQ(keyboard.activated, QList<AppWindow>{editorWindow});
    EXPECT_TRUE(keyboard.typed.isEmpty());
    EXPECT_EQ(waits, QList<std::chrono::milliseconds>{AutoPaste::keystrokeDelay});
    EXPECT_EQ(AutoPaste::keystrokeDelay, std::chrono::milliseconds(120));

    passTime();
    EXPECT_EQ(keyboard.typed,
              (QList<FakePasteKeyboard::Typed>{{PasteChord::ControlV, editorWindow}}));
}

TEST_F(AutoPasteTest, WithoutTargetTheClipIsOnlyCopiedEvenWhenTrusted)
{
    EXPECT_EQ(autoPaste.paste(QStringLiteral("hello"), std::nullopt, std::nullopt),
              AutoPaste::Outcome::copiedOnly);
    EXPECT_EQ(clipboard.content().data(ClipboardFormats::plainText), QByteArray("hello"));
    EXPECT_TRUE(keyboard.activated.isEmpty());
    EXPECT_TRUE(pending.isEmpty());
}

TEST_F(AutoPasteTest, WithoutTrustTheTargetIsActivatedButNothingTyped)
{
    keyboard.trusted = false;
    EXPECT_FALSE(autoPaste.isTrusted());
    EXPECT_FALSE(autoPaste.requestTrust());
    EXPECT_EQ(autoPaste.paste(QStringLiteral("hello"), std::nullopt, editorWindow),
              AutoPaste::Outcome::copiedOnly);
    EXPECT_EQ(keyboard.activated, QList<AppWindow>{editorWindow});
    passTime();
    EXPECT_TRUE(keyboard.typed.isEmpty());
}

TEST_F(AutoPasteTest, SecretIsWrittenPlainAndMarkedForOtherClipboardTools)
{
    autoPaste.paste(QStringLiteral("hunter2"), RichText::make("{\\rtf1 x}", "<b>x</b>"),
                    editorWindow, true);
    EXPECT_EQ(clipboard.content().names(),
              (QStringList{ClipboardFormats::plainText, PasteboardWatcher::selfMarker,
                           ClipboardFormats::passwordManagerHint}));
}

TEST_F(AutoPasteTest, PasteCurrentLeavesTheClipboardUntouched)
{
    clipboard.copy({});
    const qint64 changes = clipboard.changeCount();
    EXPECT_EQ(autoPaste.pasteCurrent(editorWindow), AutoPaste::Outcome::pasted);
    passTime();
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_EQ(keyboard.typed.size(), 1);
}

TEST(AutoPasteChord, TerminalsGetControlShiftV)
{
    const QList<std::pair<AppWindow, PasteChord>> cases{
        {AppWindow{.instanceName = "gnome-terminal-server", .className = "Gnome-terminal"},
         PasteChord::ControlShiftV},
        {AppWindow{.instanceName = "konsole", .className = "konsole"}, PasteChord::ControlShiftV},
        {AppWindow{.instanceName = "Alacritty", .className = "Alacritty"},
         PasteChord::ControlShiftV},
        {AppWindow{.instanceName = "xterm", .className = "XTerm"}, PasteChord::ControlShiftV},
        {editorWindow, PasteChord::ControlV},
        {AppWindow{.instanceName = "Navigator", .className = "firefox-esr"}, PasteChord::ControlV},
    };
    for (const auto &[window, chord] : cases) {
        SCOPED_TRACE(window.className.toStdString());
        EXPECT_EQ(AutoPaste::chordFor(window), chord);
    }
}

} // namespace

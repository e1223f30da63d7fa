/*
 * Drives AutoPaste against a fake clipboard, keyboard and window activator, with a scheduler that
 * records each requested wait and queues its continuation instead of sleeping. A test calls paste
 * or pasteCurrent and checks what was written and activated straight away. It then drains the
 * queue with passTime so the delayed focus checks and the keystroke run, and compares the outcomes
 * gathered through record(). The fakes live in the fixture, and cases reset them in place between
 * runs. The chord table at the end needs no fixture, since chordFor is called on the class itself.
 */
#include "capture/AutoPaste.h"

#include "capture/PasteboardWatcher.h"
#include "common/QtPrinters.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakePasteKeyboard.h"
#include "fakes/FakeWindowActivator.h"

#include <gtest/gtest.h>

namespace {

// The common paste target; the chord table below expects ControlV for it.
const AppWindow editorWindow{.id = 0x600003,
                             .pid = 4242,
                             .instanceName = "gedit",
                             .className = "Gedit",
                             .title = "notes.txt"};

class AutoPasteTest : public ::testing::Test
{
protected:
    // The fourth argument replaces real waiting: each wait's length goes to waits and its
    // continuation to pending. That way a test decides when delayed steps run and can check how
    // long AutoPaste asked to wait.
    AutoPasteTest()
        : autoPaste(clipboard, keyboard, windows,
                    [this](std::chrono::milliseconds wait, auto then) {
                        waits.append(wait);
                        pending.append(std::move(then));
                    })
    {}

    // Each call gives a fresh callback that appends every reported outcome, so a test sees both
    // what was told and how many times.
    AutoPaste::Report record()
    {
        return [this](AutoPaste::Outcome outcome) { outcomes.append(outcome); };
    }

    // Runs the waiting steps, each of which may schedule the next, until none is left.
    void passTime()
    {
        // takeFirst removes a step before calling it, so a step that appends a follow-up to
        // pending cannot run twice, and the loop ends only once nothing new is queued.
        while (!pending.isEmpty())
            pending.takeFirst()();
    }

    // Sums every wait requested since waits was last cleared; the focus-timeout case bounds this
    // total from both sides.
    std::chrono::milliseconds waited() const
    {
        std::chrono::milliseconds total{0};
        for (const auto wait : waits)
            total += wait;
        return total;
    }

    FakeClipboard clipboard;
    FakePasteKeyboard keyboard;
    FakeWindowActivator windows;
    QList<std::chrono::milliseconds> waits;
    QList<std::function<void()>> pending;
    QList<AutoPaste::Outcome> outcomes;
    // Declared after the fakes and lists its constructor and scheduler use, since members are
    // initialized in declaration order.
    AutoPaste autoPaste;
};

TEST_F(AutoPasteTest, TrustedPasteWritesActivatesThenTypesOnceAfterTheDelay)
{
    // The rich text has only an HTML part, so the clipboard gets html, then plain text, then the
    // self marker.
    autoPaste.paste(QStringLiteral("hello"), RichText::make(std::nullopt, "<b>hello</b>"),
                    editorWindow, false, record());
    EXPECT_EQ(clipboard.content().names(),
              (QStringList{ClipboardFormats::html, ClipboardFormats::plainText,
                           PasteboardWatcher::selfMarker}));
    // Activation is requested immediately, before any wait is queued.
    EXPECT_EQ(windows.activated, (QList<FakeWindowActivator::Request>{{editorWindow.id, 0}}));
    EXPECT_TRUE(keyboard.typed.isEmpty());
    // Nothing is reported yet: the outcome waits for the keystroke, which is queued behind exactly
    // one keystrokeDelay.
    EXPECT_TRUE(outcomes.isEmpty()) << "told once typed";
    EXPECT_EQ(waits, QList<std::chrono::milliseconds>{AutoPaste::keystrokeDelay});
    EXPECT_EQ(AutoPaste::keystrokeDelay, std::chrono::milliseconds(120));

    // Running the queued step types a single ControlV and only then reports pasted, once.
    passTime();
    EXPECT_EQ(keyboard.typed, QList<PasteChord>{PasteChord::ControlV});
    EXPECT_EQ(outcomes, QList<AutoPaste::Outcome>{AutoPaste::Outcome::pasted});
}

// Typing into whichever window holds the keyboard would hand the clip to the wrong program.
TEST_F(AutoPasteTest, TypesOnlyOnceTheTargetHoldsTheKeyboard)
{
    // managerObliges decides whether the window manager activates on request; windowAccepts
    // decides whether the target takes the keyboard when handed it directly. forced says whether
    // AutoPaste had to hand it over, as seen in windows.given.
    struct Case
    {
        const char *name;
        bool managerObliges;
        bool windowAccepts;
        QList<AutoPaste::Outcome> outcome;
        bool forced;
    };
    const QList<Case> cases{
        {"the manager activates it", true, true, {AutoPaste::Outcome::pasted}, false},
        {"a slow manager: the keyboard is handed over",
         false,
         true,
         {AutoPaste::Outcome::pasted},
         true},
        {"the target closed or refuses", false, false, {AutoPaste::Outcome::copiedOnly}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in place for each case, with keyboardIn set to an id other than the target's, so
        // focus starts elsewhere and only activation or a hand-over can move it.
        windows = FakeWindowActivator{};
        windows.managerObliges = c.managerObliges;
        windows.windowsAccept = c.windowAccepts;
        windows.keyboardIn = 0x900001;
        keyboard.typed.clear();
        outcomes.clear();
        waits.clear();
        autoPaste.pasteCurrent(editorWindow, record());
        // Drained fully, so every focus poll runs until a keystroke is typed or AutoPaste gives
        // up.
        passTime();
        EXPECT_EQ(outcomes, c.outcome);
        // Exactly one keystroke on success and none when AutoPaste gives up.
        EXPECT_EQ(keyboard.typed.size(), c.outcome.first() == AutoPaste::Outcome::pasted ? 1 : 0);
        EXPECT_EQ(windows.given, c.forced ? QList<quint32>{editorWindow.id} : QList<quint32>{});
        // Giving up must wait at least focusTimeout, yet total less than focusTimeout plus two
        // focusPoll steps: no early give-up and no long overrun.
        if (c.outcome.first() == AutoPaste::Outcome::copiedOnly) {
            EXPECT_GE(waited(), AutoPaste::focusTimeout);
            EXPECT_LT(waited(), AutoPaste::focusTimeout + AutoPaste::focusPoll * 2);
        }
    }
}

TEST_F(AutoPasteTest, WithoutTargetTheClipIsOnlyCopiedEvenWhenTrusted)
{
    // With no target, the clip is written and copiedOnly is reported synchronously; nothing is
    // activated or queued.
    autoPaste.paste(QStringLiteral("hello"), std::nullopt, std::nullopt, false, record());
    EXPECT_EQ(outcomes, QList<AutoPaste::Outcome>{AutoPaste::Outcome::copiedOnly});
    EXPECT_EQ(clipboard.content().data(ClipboardFormats::plainText), QByteArray("hello"));
    EXPECT_TRUE(windows.activated.isEmpty());
    EXPECT_TRUE(pending.isEmpty());
}

TEST_F(AutoPasteTest, WithoutTrustTheTargetIsActivatedButNothingTyped)
{
    // An untrusted keyboard cannot type, and asking for trust returns false here.
    keyboard.trusted = false;
    EXPECT_FALSE(autoPaste.isTrusted());
    EXPECT_FALSE(autoPaste.requestTrust());
    // copiedOnly is reported before any queued step runs, yet the target is still activated.
    autoPaste.paste(QStringLiteral("hello"), std::nullopt, editorWindow, false, record());
    EXPECT_EQ(outcomes, QList<AutoPaste::Outcome>{AutoPaste::Outcome::copiedOnly});
    EXPECT_EQ(windows.activated.size(), 1);
    passTime();
    EXPECT_TRUE(keyboard.typed.isEmpty());
}

TEST_F(AutoPasteTest, SecretIsWrittenPlainAndMarkedForOtherClipboardTools)
{
    // RTF and HTML are both offered, yet a secret is written as plain text only, followed by the
    // marker and the password-manager hint.
    autoPaste.paste(QStringLiteral("hunter2"), RichText::make("{\\rtf1 x}", "<b>x</b>"),
                    editorWindow, true, record());
    EXPECT_EQ(clipboard.content().names(),
              (QStringList{ClipboardFormats::plainText, PasteboardWatcher::selfMarker,
                           ClipboardFormats::passwordManagerHint}));
}

TEST_F(AutoPasteTest, PasteCurrentLeavesTheClipboardUntouched)
{
    // Seeded with empty content so changeCount has a known value; pasting the current clipboard
    // must leave it unchanged.
    clipboard.copy({});
    const qint64 changes = clipboard.changeCount();
    autoPaste.pasteCurrent(editorWindow, record());
    passTime();
    EXPECT_EQ(outcomes, QList<AutoPaste::Outcome>{AutoPaste::Outcome::pasted});
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_EQ(keyboard.typed.size(), 1);
}

// The xterm family pastes the primary selection: the clip is offered there too, marked as ours.
TEST_F(AutoPasteTest, AnXtermGetsTheClipAsThePrimarySelectionAndShiftInsert)
{
    const AppWindow xterm{.id = 0x800002, .instanceName = "xterm", .className = "XTerm"};
    struct Case
    {
        const char *name;
        AppWindow window;
        bool takenByAnother;
        std::optional<QStringList> selection;
        QList<PasteChord> typed;
    };
    const QStringList marked{ClipboardFormats::plainText, PasteboardWatcher::selfMarker};
    const QList<Case> cases{
        {"an xterm", xterm, false, marked, {PasteChord::ShiftInsert}},
        {"an xterm, the clipboard taken by another program meanwhile",
         xterm,
         true,
         std::nullopt,
         {}},
        {"an editor", editorWindow, false, std::nullopt, {PasteChord::ControlV}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClipboard board;
        // A fresh board for each case so no primary selection lingers from an earlier one; this
        // paster ignores wait lengths and only queues continuations.
        AutoPaste paster(board, keyboard, windows, [this](std::chrono::milliseconds, auto then) {
            pending.append(std::move(then));
        });
        // Reset in place to clear the typed keystrokes between cases.
        keyboard = FakePasteKeyboard{};
        outcomes.clear();
        // The clip is written with the self marker, as AutoPaste's own writes are.
        PasteboardWatcher::write(board, QStringLiteral("ls -la"), std::nullopt);
        // A copy from another program carries no marker. The clipboard is then no longer ours, so
        // no primary selection is offered and nothing is typed.
        if (c.takenByAnother)
            board.copy(ClipboardContent{});
        paster.pasteCurrent(c.window, record());
        passTime();
        // Compares the primary selection's format names, or nullopt when none was set, with the
        // case.
        EXPECT_EQ(board.primarySelection() ? std::optional(board.primarySelection()->names())
                                           : std::nullopt,
                  c.selection);
        if (c.selection)
            EXPECT_EQ(board.primarySelection()->data(ClipboardFormats::plainText), "ls -la");
        EXPECT_EQ(keyboard.typed, c.typed);
        // pasted exactly when a keystroke was typed, copiedOnly otherwise.
        EXPECT_EQ(outcomes,
                  QList<AutoPaste::Outcome>{c.typed.isEmpty() ? AutoPaste::Outcome::copiedOnly
                                                              : AutoPaste::Outcome::pasted});
    }
}

// Windows listed with ControlShiftV or ShiftInsert get those chords; every other window, terminal
// or not, gets ControlV.
TEST(AutoPasteChord, EachTerminalGetsTheKeysThatPasteThere)
{
    const QList<std::pair<AppWindow, PasteChord>> cases{
        {AppWindow{.instanceName = "gnome-terminal-server", .className = "Gnome-terminal"},
         PasteChord::ControlShiftV},
        {AppWindow{.instanceName = "konsole", .className = "konsole"}, PasteChord::ControlShiftV},
        {AppWindow{.instanceName = "Alacritty", .className = "Alacritty"},
         PasteChord::ControlShiftV},
        {AppWindow{.instanceName = "xterm", .className = "XTerm"}, PasteChord::ShiftInsert},
        {AppWindow{.instanceName = "uxterm", .className = "UXTerm"}, PasteChord::ShiftInsert},
        {AppWindow{.instanceName = "urxvt", .className = "URxvt"}, PasteChord::ShiftInsert},
        {AppWindow{.instanceName = "rxvt", .className = "Rxvt"}, PasteChord::ShiftInsert},
        {AppWindow{.instanceName = "foot", .className = "foot"}, PasteChord::ControlV},
        {editorWindow, PasteChord::ControlV},
        {AppWindow{.instanceName = "Navigator", .className = "firefox-esr"}, PasteChord::ControlV},
    };
    for (const auto &[window, chord] : cases) {
        // The class name labels any failing case.
        SCOPED_TRACE(window.className.toStdString());
        EXPECT_EQ(AutoPaste::chordFor(window), chord);
    }
}

} // namespace

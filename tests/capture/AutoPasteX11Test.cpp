/*
 * Runs AutoPaste against a live X display with the real clipboard, keyboard and window activator,
 * using helper windows that report what they receive. Each test opens the target, then a decoy in
 * front of it, and waits until both are viewable. When a window manager runs, it also waits until
 * the decoy holds the front, so only a real activation can make text land in the target. paste()
 * starts AutoPaste and waits for its reported outcome; waitForTargetText then waits for the target
 * to echo the text and checks that the decoy got none.
 */
#include "capture/AutoPaste.h"
#include "common/Eventually.h"
#include "platform/QtClipboard.h"
#include "platform/X11FrontWindow.h"
#include "platform/X11PasteKeyboard.h"
#include "platform/X11WindowActivator.h"
#include "x11/HelperProcess.h"
#include "x11/ScreenState.h"
#include "x11/WindowManager.h"
#include "x11/XTestKeyboard.h"
#include "x11/Xclip.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <cstdlib>
#include <memory>

namespace {

// A paste target with a decoy window opened after it, so the decoy is in front and a
// paste reaches the target only if the target was activated.
class AutoPasteX11Test : public ::testing::Test
{
protected:
    std::optional<AppWindow> openTargetBehindDecoy()
    {
        // The target helper starts with the fixture and prints its window id. toUInt gives 0 for a
        // line it cannot parse, which the check below turns into nullopt.
        const quint32 targetId = target.waitForLine(QStringLiteral("window")).toUInt();
        // Opened after the target, so it stacks in front of it.
        decoy = std::make_unique<HelperProcess>(QStringLiteral(QUILLMOOR_TEST_WINDOW),
                                                QStringList{"--title", "Decoy"});
        const quint32 decoyId = decoy->waitForLine(QStringLiteral("window")).toUInt();
        if (targetId == 0 || decoyId == 0)
            return std::nullopt;
        // Both windows are on screen, and a window manager has handed the keyboard to
        // the later one: only then can activation be told from no activation.
        const bool ready = eventually(
            [&] {
                if (!ScreenState::isViewable(x11, targetId) ||
                    !ScreenState::isViewable(x11, decoyId))
                    return false;
                const std::optional<AppWindow> front = frontWindow.frontWindow();
                // Without a window manager nothing moves focus to the decoy, so both windows being
                // viewable is enough.
                return !x11.windowManagerRunning() || (front && front->id == decoyId);
            },
            20'000);
        if (!ready)
            return std::nullopt;
        return frontWindow.describe(targetId);
    }

    bool waitForTargetText(const QString &text)
    {
        const bool arrived =
            eventually([&] { return target.latest(QStringLiteral("text")) == text; }, 20'000);
        // The decoy must have received no text: text arriving only in the target proves the
        // activation worked.
        EXPECT_EQ(decoy->latest(QStringLiteral("text")), QString());
        return arrived;
    }

    // Declared before frontWindow, keyboard and activator, which are built from it in declaration
    // order.
    X11Connection x11 = *X11Connection::ofApplication();
    X11FrontWindow frontWindow{x11};
    // Waits for the outcome, which comes once the keystroke is typed or given up.
    std::optional<AutoPaste::Outcome> paste(const QString &text,
                                            const std::optional<AppWindow> &window)
    {
        std::optional<AutoPaste::Outcome> outcome;
        autoPaste.paste(text, std::nullopt, window, false,
                        [&outcome](AutoPaste::Outcome told) { outcome = told; });
        // If no report comes within the limit, outcome stays empty and the callers' outcome checks
        // fail.
        EXPECT_TRUE(eventually([&] { return outcome.has_value(); }, 5'000));
        return outcome;
    }

    X11PasteKeyboard keyboard{x11};
    X11WindowActivator activator{x11};
    QtClipboard clipboard;
    AutoPaste autoPaste{clipboard, keyboard, activator};
    HelperProcess target{QStringLiteral(QUILLMOOR_TEST_WINDOW),
                         {"--class", "pastewin,Pastewin", "--title", "PasteTarget"}};
    std::unique_ptr<HelperProcess> decoy;
};

TEST_F(AutoPasteX11Test, PastesIntoTheTargetWithAWindowManager)
{
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.start());
    const std::optional<AppWindow> window = openTargetBehindDecoy();
    ASSERT_TRUE(window);
    // The keyboard must report trust before a typed paste can be expected.
    ASSERT_TRUE(autoPaste.isTrusted());

    const QString text = QStringLiteral("pasted with a window manager");
    EXPECT_EQ(paste(text, window), AutoPaste::Outcome::pasted);
    EXPECT_TRUE(waitForTargetText(text));
}

TEST_F(AutoPasteX11Test, PastesIntoTheTargetWithoutAWindowManager)
{
    const std::optional<AppWindow> window = openTargetBehindDecoy();
    ASSERT_TRUE(window);

    const QString text = QStringLiteral("pasted without a window manager");
    EXPECT_EQ(paste(text, window), AutoPaste::Outcome::pasted);
    EXPECT_TRUE(waitForTargetText(text));
}

TEST_F(AutoPasteX11Test, PastesWhileTheHotKeysModifiersAreStillHeld)
{
    WindowManager windowManager;
    ASSERT_TRUE(windowManager.start());
    const std::optional<AppWindow> window = openTargetBehindDecoy();
    ASSERT_TRUE(window);

    XTestKeyboard hands;
    // Super and Shift stay held through the paste, as when it is started from a hot key; the
    // target must still receive the text unchanged.
    hands.press(XK_Super_L);
    hands.press(XK_Shift_L);
    const QString text = QStringLiteral("pasted with keys held");
    EXPECT_EQ(paste(text, window), AutoPaste::Outcome::pasted);
    EXPECT_TRUE(waitForTargetText(text));
    hands.release(XK_Shift_L);
    hands.release(XK_Super_L);
}

TEST_F(AutoPasteX11Test, WithoutTargetTheClipIsLeftOnTheClipboard)
{
    EXPECT_EQ(paste(QStringLiteral("for the user to paste"), std::nullopt),
              AutoPaste::Outcome::copiedOnly);
    // The clip stays readable by another client through the UTF8_STRING target.
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("for the user to paste"));
}

} // namespace

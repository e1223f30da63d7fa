/*
 * Drives the quick panel on a live X11 display through the fixture's simulated keys (hands), its
 * keyboard-focus probe (activator) and an optional window manager, polling with eventually because
 * X events arrive asynchronously. One test presses the hot key repeatedly after each way the panel
 * can be left, at three hold lengths. Other tests paste into the front window with and without a
 * manager, check that a sensitive clip is pasted with the password-manager hint and without HTML,
 * and check that a closed target only gets a clipboard copy and the notice.
 */
#include "PanelX11Fixture.h"
#include "common/Eventually.h"
#include "present/PanelWords.h"
#include "ui/quickpanel/CopiedHUD.h"
#include "x11/Xclip.h"

#include <QLineEdit>

#include <X11/keysym.h>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Once the panel has had the keyboard, the chord's presses and releases come while it holds
// the focus: each press still counts once, however long the chord is held.
TEST_F(PanelX11Fixture, EveryPressOfTheHotKeyTogglesThePanelHoweverItWasLeft)
{
    // The manager is started before any window opens, and a failed start stops the test.
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    add("banana bread recipe");
    const std::optional<AppWindow> target = openTarget();
    ASSERT_TRUE(target);
    // Open means three things: the panel is active, it holds the keyboard by its X window id, and
    // its model has loaded. A panel that has appeared but whose list is not ready yet does not
    // count as open.
    const std::function<bool()> open = [this] {
        return controller->panelIsActive() &&
               activator.hasKeyboard(quint32(controller->panel()->winId())) &&
               controller->panelModel()->isLoaded();
    };
    // Closed needs the panel hidden and the keyboard back on the target, so a hidden panel that
    // leaves focus elsewhere fails the wait.
    const std::function<bool()> closed = [&] {
        return !controller->panel()->isVisible() && activator.hasKeyboard(target->id);
    };
    // What a failed wait saw: where the keyboard is, which window the manager names active,
    // and where the panel would hand the keyboard back.
    const auto seen = [&] {
        const std::optional<AppWindow> front = frontWindow.frontWindow();
        const std::optional<AppWindow> &previous = controller->previousWindow();
        return "panel shown: " + std::to_string(controller->panel()->isVisible()) +
               ", keyboard on the target: " + std::to_string(activator.hasKeyboard(target->id)) +
               ", on the panel: " +
               std::to_string(activator.hasKeyboard(quint32(controller->panel()->winId()))) +
               ", active window: " + (front ? std::to_string(front->id) : "none") +
               ", target: " + std::to_string(target->id) +
               ", panel hands back to: " + (previous ? std::to_string(previous->id) : "none");
    };
    // These are the states the panel is in before its presses are counted. hotKeyChanged also
    // rebinds the hot key, so the same loop checks a chord other than the default.
    enum class Before { closedByEscape, closedByPaste, leftOpen, hotKeyChanged };
    const QList<std::pair<const char *, Before>> befores{
        {"closed by Escape", Before::closedByEscape},
        {"closed by a Return paste", Before::closedByPaste},
        {"left open", Before::leftOpen},
        {"hot key changed to Ctrl+Alt+V", Before::hotKeyChanged},
    };
    // Every state is tried with every hold length, which gives 3 × 4 = 12 rounds under one window
    // manager.
    const QList<std::pair<const char *, std::chrono::milliseconds>> holds{
        {"a quick tap", 0ms}, {"a 120 ms hold", 120ms}, {"a 1 s hold", 1000ms}};
    for (const auto &[holdName, hold] : holds) {
        for (const auto &[beforeName, before] : befores) {
            SCOPED_TRACE(std::string(holdName) + ", " + beforeName);
            const bool changed = before == Before::hotKeyChanged;
            // The hot key is set at the start of each round, so the round after hotKeyChanged
            // returns to the default combo. Each combo is paired with the X chord built just
            // below.
            ASSERT_TRUE(controller->setHotKey(
                changed ? HotKey::Combo{9, HotKey::Combo::control | HotKey::Combo::option, "V"}
                        : HotKey::Combo::commandShiftV()));
            const QList<quint32> chord = changed ? QList<quint32>{XK_Control_L, XK_Alt_L, XK_v}
                                                 : QList<quint32>{XK_Super_L, XK_Shift_L, XK_v};
            // Each round starts with the panel closed, because the previous round ends on the
            // closed wait, so this press opens the panel.
            hands.hold(chord, hold);
            ASSERT_TRUE(eventually(open, 10'000)) << seen();
            // Return pastes the selected clip and closes the panel. The pasted signal's first
            // argument must be the pasted outcome, not just a copy.
            if (before == Before::closedByPaste) {
                QSignalSpy pastes(controller.get(), &QuickPanelController::pasted);
                hands.tap({XK_Return});
                ASSERT_TRUE(eventually([&] { return pastes.count() == 1; }, 10'000));
                EXPECT_EQ(pastes.first().first().value<AutoPaste::Outcome>(),
                          AutoPaste::Outcome::pasted)
                    << "typed into the window in front; " << seen();
            } else if (before != Before::leftOpen) {
                hands.tap({XK_Escape});
            }
            // shown is what the panel should be after each press. A leftOpen round starts open, so
            // its four presses give closed, open, closed, open.
            bool shown = before == Before::leftOpen;
            ASSERT_TRUE(eventually(shown ? open : closed, 10'000)) << seen();

            // The spy is made after the setup, so it counts only the shows from the four presses
            // below.
            QSignalSpy shows(controller.get(), &QuickPanelController::shown);
            // Four alternating presses open the panel exactly twice from either starting state:
            // presses 1 and 3 from closed, presses 2 and 4 from open. That is why the expected
            // count is 2.
            for (int press = 1; press <= 4; ++press) {
                shown = !shown;
                hands.hold(chord, hold);
                EXPECT_TRUE(eventually(shown ? open : closed, 10'000))
                    << "press " << press << " should leave the panel "
                    << (shown ? "open" : "closed") << "; " << seen();
            }
            EXPECT_EQ(shows.count(), 2) << "every press counts once";
            // After four presses shown is back to its starting value, so only leftOpen rounds end
            // open. Hiding it gives the next round the closed start it needs.
            if (shown)
                controller->hide();
            ASSERT_TRUE(eventually(closed, 10'000)) << seen();
        }
    }
}

TEST_F(PanelX11Fixture, HotKeyTypingAndReturnPasteIntoTheWindowInFront)
{
    // The first pass runs under a window manager and the second with none, so the focus handback
    // is checked both ways.
    for (const bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "openbox" : "no window manager");
        // The manager is declared inside the loop, so it exists only in the first pass and is
        // destroyed before the second pass starts.
        std::unique_ptr<WindowManager> manager;
        if (withManager) {
            manager = std::make_unique<WindowManager>();
            ASSERT_TRUE(manager->start());
        }
        // Each pass starts with only the two clips added below.
        store->eraseAll();
        add("banana bread recipe");
        add("cherry pie");
        const std::optional<AppWindow> target = openTarget();
        ASSERT_TRUE(target);
        ASSERT_TRUE(openPanelByHotKey());
        // The window recorded when the hot key opened the panel must be the target, because that
        // is where the paste goes.
        EXPECT_EQ(controller->previousWindow()->id, target->id);

        // Typing "ban" filters to the banana clip only. Waiting for the query before Return keeps
        // Return from pasting the unfiltered first clip.
        hands.tap({XK_b, XK_a, XK_n});
        ASSERT_TRUE(eventually(
            [this] { return controller->panelModel()->query() == QStringLiteral("ban"); }, 5'000));
        hands.tap({XK_Return});
        // The helper reports what the target window received, which ties the paste to the filtered
        // clip.
        EXPECT_TRUE(eventually(
            [this] { return helper->latest("text") == QStringLiteral("banana bread recipe"); },
            10'000));
        EXPECT_FALSE(controller->panel()->isVisible());
        EXPECT_TRUE(eventually([&] { return activator.hasKeyboard(target->id); }, 5'000));
        closeTarget();
    }
}

TEST_F(PanelX11Fixture, ASecretGoesPlainWithTheHintAndIsDeletedAfterward)
{
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    // The add callback marks the clip password-like before it is stored.
    const Clip secret =
        add("correct-horse-battery", [](Clip &c) { c.sensitive = SensitiveReason::PasswordLike; });
    // HTML is saved for the same clip so the test can check that it is withheld from the
    // clipboard.
    store->saveRich(*RichText::make(std::nullopt, "<b>never</b>"), secret.id);
    ASSERT_TRUE(openTarget());
    ASSERT_TRUE(openPanelByHotKey());
    hands.tap({XK_Return});
    ASSERT_TRUE(eventually(
        [this] { return helper->latest("text") == QStringLiteral("correct-horse-battery"); },
        10'000));
    // An empty array on a failed read makes the contains checks fail instead of throwing.
    const QByteArray targets = Xclip::read(QStringLiteral("TARGETS")).value_or(QByteArray());
    EXPECT_TRUE(targets.contains("x-kde-passwordManagerHint")) << targets.constData();
    EXPECT_FALSE(targets.contains("text/html")) << targets.constData();
    EXPECT_EQ(Xclip::read(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    // Once pasted, the secret is marked deleted in the store.
    EXPECT_TRUE(store->clip(secret.id)->deletedAt);
}

TEST_F(PanelX11Fixture, ATargetThatClosedGetsNothingAndTheNoticeShows)
{
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    add("for nobody");
    ASSERT_TRUE(openTarget());
    ASSERT_TRUE(openPanelByHotKey());
    // The target is closed after the panel recorded it as the previous window, so the paste has
    // nowhere to go.
    closeTarget();
    QSignalSpy pastes(controller.get(), &QuickPanelController::pasted);
    // Return goes straight to the search field through QTest, with no X key events, after the
    // panel is activated.
    controller->panel()->activateWindow();
    QTest::keyClick(controller->panel()->searchField(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return pastes.count() == 1; }, 5'000));
    // copiedOnly means the clip reached the clipboard, which the UTF8_STRING read confirms, and
    // the notice asks the user to paste.
    EXPECT_EQ(pastes.first().first().value<AutoPaste::Outcome>(), AutoPaste::Outcome::copiedOnly);
    EXPECT_TRUE(controller->notice()->isVisible());
    EXPECT_EQ(controller->notice()->text(), PanelWords::copiedPressPaste());
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("for nobody"));
    // With no compositor running, the panel must not ask for a translucent background.
    EXPECT_FALSE(x11CompositorRunning(x11)) << "Xvfb and openbox composite nothing";
    EXPECT_FALSE(controller->panel()->testAttribute(Qt::WA_TranslucentBackground));
}

} // namespace

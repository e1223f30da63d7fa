/*
 * Runs HotKey against a real X server. X11KeyGrabber grabs the chord for the program, while
 * XTestKeyboard, on a connection of its own, sends key taps and acts as a second client that can
 * hold grabs. Each test counts firings in presses and waits for the count to reach what it
 * expects.
 */
#include "capture/HotKey.h"
#include "common/Eventually.h"
#include "platform/X11KeyGrabber.h"
#include "x11/XTestKeyboard.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

const QList<quint32> superShiftV{XK_Super_L, XK_Shift_L, XK_v};

class HotKeyX11Test : public ::testing::Test
{
protected:
    // Polls until presses equals count exactly, for up to twenty seconds. An extra firing fails
    // the wait just as surely as a missing one.
    bool waitForPresses(int count)
    {
        return eventually([&] { return presses == count; }, 20'000);
    }

    X11KeyGrabber grabber;
    XTestKeyboard keyboard;
    int presses = 0;
};

TEST_F(HotKeyX11Test, PressOfTheGrabbedCombinationFiresOnlyThatCombination)
{
    HotKey hotKey(
        HotKey::Combo::commandShiftV(), [this] { ++presses; }, grabber);
    ASSERT_TRUE(hotKey.isRegistered());

    // Shift+V without Super must not fire. If it did, the count would run ahead of the taps, and
    // the waits below would not be met.
    keyboard.tap({XK_Shift_L, XK_v});
    keyboard.tap(superShiftV);
    ASSERT_TRUE(waitForPresses(1));
    keyboard.tap(superShiftV);
    ASSERT_TRUE(waitForPresses(2));
}

TEST_F(HotKeyX11Test, FiresWithNumLockAndCapsLockOn)
{
    HotKey hotKey(
        HotKey::Combo::commandShiftV(), [this] { ++presses; }, grabber);
    const quint16 numLock = keyboard.connection().modifierMaskOf(XK_Num_Lock);
    ASSERT_NE(numLock, 0);

    // X matches key grabs on the exact modifier state, so the grab has to hold with a lock
    // modifier set.
    keyboard.tap({XK_Num_Lock});
    ASSERT_TRUE(keyboard.modifierState() & numLock);
    keyboard.tap(superShiftV);
    ASSERT_TRUE(waitForPresses(1));

    keyboard.tap({XK_Caps_Lock});
    ASSERT_TRUE(keyboard.modifierState() & XCB_MOD_MASK_LOCK);
    keyboard.tap(superShiftV);
    ASSERT_TRUE(waitForPresses(2));
    // Turning both locks off again leaves the server's keyboard state as the next test expects it.
    keyboard.tap({XK_Caps_Lock});
    keyboard.tap({XK_Num_Lock});
}

TEST_F(HotKeyX11Test, CombinationGrabbedByAnotherClientIsReportedTaken)
{
    const X11Connection &other = keyboard.connection();
    // The other client grabs Shift plus Super with V on the root window. A null error means the
    // grab was made, and it stays held for the rest of the test.
    xcb_generic_error_t *error = xcb_request_check(
        other.raw(),
        xcb_grab_key_checked(other.raw(), 1, other.root(),
                             XCB_MOD_MASK_SHIFT | other.modifierMaskOf(XK_Super_L),
                             other.keycodeOf(XK_v), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);

    HotKey hotKey(
        HotKey::Combo::commandShiftV(), [this] { ++presses; }, grabber);
    EXPECT_FALSE(hotKey.isRegistered());
    EXPECT_EQ(hotKey.registration(), GrabResult::Taken);

    // Nothing of the refused grab is left behind: another combination still registers.
    HotKey other2(
        HotKey::Combo{40, HotKey::Combo::control | HotKey::Combo::option, "K"}, [] {}, grabber);
    EXPECT_TRUE(other2.isRegistered());
}

TEST_F(HotKeyX11Test, UnreadableStoredTextRegistersTheDefaultCombination)
{
    // "9:512:V" has shift alone, so it is rejected and the default comes back.
    const HotKey::Combo combo = HotKey::Combo::storedOrDefault(QStringLiteral("9:512:V"));
    EXPECT_EQ(combo, HotKey::Combo::commandShiftV());
    HotKey hotKey(
        combo, [this] { ++presses; }, grabber);
    ASSERT_TRUE(hotKey.isRegistered());
    keyboard.tap(superShiftV);
    ASSERT_TRUE(waitForPresses(1));
}

TEST_F(HotKeyX11Test, UnregisteredHotKeyLetsTheCombinationGo)
{
    auto hotKey = std::make_unique<HotKey>(
        HotKey::Combo::commandShiftV(), [this] { ++presses; }, grabber);
    hotKey->unregister();

    // Another client can now take it.
    const X11Connection &other = keyboard.connection();
    xcb_generic_error_t *error = xcb_request_check(
        other.raw(),
        xcb_grab_key_checked(other.raw(), 1, other.root(),
                             XCB_MOD_MASK_SHIFT | other.modifierMaskOf(XK_Super_L),
                             other.keycodeOf(XK_v), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_EQ(error, nullptr);
    std::free(error);
}

} // namespace

/*
 * Drives HotKey against an in-memory key grabber. Construction grabs the chord at once, and a
 * press reaches the action only on a later turn of the event loop. Identifiers rise with every
 * HotKey made and are not handed out again, and unregistering or destroying a hot key releases its
 * chord.
 */
#include "capture/HotKey.h"

#include "fakes/FakeKeyGrabber.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

const KeyChord superShiftV{XK_v, KeyModifier::Super | KeyModifier::Shift};

TEST(HotKey, PressRunsTheActionOnALaterTurnOfTheEventLoop)
{
    FakeKeyGrabber grabber;
    int presses = 0;
    HotKey hotKey(
        HotKey::Combo::commandShiftV(), [&presses] { ++presses; }, grabber);
    ASSERT_TRUE(hotKey.isRegistered());
    EXPECT_EQ(grabber.grabbed(), QList<KeyChord>{superShiftV});

    grabber.press(superShiftV);
    // The press is queued, so nothing has run until the loop turns.
    EXPECT_EQ(presses, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);
}

TEST(HotKey, IdentifiersCountUpWhetherOrNotRegistrationSucceeds)
{
    FakeKeyGrabber grabber;
    grabber.takeElsewhere(superShiftV);
    HotKey first(
        HotKey::Combo::commandShiftV(), [] {}, grabber);
    HotKey second(
        HotKey::Combo{0x0A, HotKey::Combo::command, "§"}, [] {}, grabber);
    HotKey third(
        HotKey::Combo{40, HotKey::Combo::control, "K"}, [] {}, grabber);
    // Refused grabs still use up an identifier: Taken for a chord held elsewhere, UnknownKey for a
    // key with no chord.
    EXPECT_EQ(second.id(), first.id() + 1);
    EXPECT_EQ(third.id(), first.id() + 2);
    EXPECT_FALSE(first.isRegistered());
    EXPECT_EQ(first.registration(), GrabResult::Taken);
    EXPECT_FALSE(second.isRegistered());
    EXPECT_EQ(second.registration(), GrabResult::UnknownKey);
    EXPECT_TRUE(third.isRegistered());
}

TEST(HotKey, AfterUnregisterPressesDoNothingAndTheIdentifierIsNotReused)
{
    FakeKeyGrabber grabber;
    int presses = 0;
    auto hotKey = std::make_unique<HotKey>(
        HotKey::Combo::commandShiftV(), [&presses] { ++presses; }, grabber);
    const quint32 id = hotKey->id();

    // A press already on its way when the key goes is dropped too.
    grabber.press(superShiftV);
    hotKey->unregister();
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(hotKey->isRegistered());
    EXPECT_TRUE(grabber.grabbed().isEmpty());

    hotKey.reset();
    HotKey next(
        HotKey::Combo::commandShiftV(), [&presses] { ++presses; }, grabber);
    // Greater rather than equal, because the freed identifier is not reused.
    EXPECT_GT(next.id(), id);
}

TEST(HotKey, DestroyingTheHotKeyGivesTheChordBack)
{
    FakeKeyGrabber grabber;
    {
        HotKey hotKey(
            HotKey::Combo::commandShiftV(), [] {}, grabber);
        EXPECT_FALSE(grabber.grabbed().isEmpty());
    }
    EXPECT_TRUE(grabber.grabbed().isEmpty());
}

} // namespace

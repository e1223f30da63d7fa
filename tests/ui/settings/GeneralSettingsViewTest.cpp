/*
 * Tests the General settings tab inside a real SettingsWindow, with an Account tab beside it so
 * that switching tabs can be exercised. A window-level Ctrl+Q shortcut counts its activations,
 * showing whether keys reached the recorder or fired the shortcut. The fixture supplies settings,
 * the list of taken combinations, registrations, a login item, capture, the trust flag and a clock
 * the tests advance. Two standalone tests check that the updates row depends on a feed and that
 * ShortcutButton keeps its title in place whatever digit it shows.
 */
#include "SettingsFixture.h"
#include "common/QtPrinters.h"
#include "common/WindowShown.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/AccountView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/ShortcutButton.h"
#include "ui/settings/ShortcutRecorder.h"
#include "ui/settings/model/TrustWatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class GeneralSettingsViewTest : public testing::Test, public SettingsFixture
{
protected:
    GeneralSettingsViewTest()
    {
        // Tabs are built by these factories, so tab(0) is the General view once the window has
        // made it.
        window = std::make_unique<SettingsWindow>(QList<SettingsWindow::Tab>{
            {u"General"_s, u"gearshape"_s,
             [this] { return new GeneralSettingsView(generalServices()); }},
            {u"Account"_s, u"person.crop.circle"_s,
             [this] { return new AccountView(model.syncState(), model.serverOperations(), {}); }},
        });
        quit = new QShortcut(QKeySequence(u"Ctrl+Q"_s), window.get());
        // Counts fires so a test can tell whether Ctrl+Q reached the shortcut or was taken by the
        // recorder.
        QObject::connect(quit, &QShortcut::activated, [this] { ++quits; });
        window->show();
        window->activateWindow();
        // A QShortcut in its default window context fires only while its window is active, so the
        // tests wait for activation first.
        EXPECT_TRUE(eventuallyActive(window.get()));
    }

    // The first factory builds a GeneralSettingsView, which is what lets this cast hold.
    GeneralSettingsView &tab() const { return *static_cast<GeneralSettingsView *>(window->tab(0)); }

    std::unique_ptr<SettingsWindow> window;
    QShortcut *quit;
    int quits = 0;
};

TEST_F(GeneralSettingsViewTest, RecordingTakesCtrlQInsteadOfTheShortcutItWouldFire)
{
    QTest::mouseClick(tab().recorder()->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(tab().recording().isRecording());
    // Control pressed alone is only a modifier, so recording goes on.
    QTest::keyClick(window.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(tab().recording().isRecording());
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    // The combination went to the recorder, not to the quit shortcut.
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(tab().recording().isRecording());
    // Ctrl+Q is stored under the defaults key in the recorder's own encoding.
    EXPECT_EQ(settings.value(HotKeyCombo::defaultsKey).toString(), u"12:4096:Q"_s);
    EXPECT_EQ(tab().recorder()->mainButton()->text(), u"Ctrl+Q"_s);
    // Recorded, the shortcut works again.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
}

TEST_F(GeneralSettingsViewTest, ATakenShortcutIsExplainedUnderTheButtonAndEscapeKeepsTheMessage)
{
    // Marks the combination shown below as Ctrl+Alt+K as held by another app.
    taken.append({40, 0x1800, u"K"_s});
    QTest::mouseClick(tab().recorder()->mainButton(), Qt::LeftButton);
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(tab().recording().isRecording());
    EXPECT_FALSE(tab().recorder()->problemText()->isHidden());
    EXPECT_EQ(tab().recorder()->problemText()->text(),
              u"Ctrl+Alt+K is used by another app. Try another."_s);
    // A combination another app holds is not saved.
    EXPECT_FALSE(settings.contains(HotKeyCombo::defaultsKey));

    QTest::mouseClick(tab().recorder()->mainButton(), Qt::LeftButton);
    // Shift+A alone does not end recording.
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(tab().recording().isRecording());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(tab().recording().isRecording());
    // Escape cancels the new recording but leaves the earlier problem text in place.
    EXPECT_FALSE(tab().recorder()->problemText()->text().isEmpty());
}

TEST_F(GeneralSettingsViewTest, ChoosingAnotherTabEndsTheRecordingAndKeysWorkAgain)
{
    QTest::mouseClick(tab().recorder()->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(tab().recording().isRecording());
    // Switching tabs must stop recording, or Ctrl+Q would keep being swallowed.
    window->choose(1);
    EXPECT_FALSE(tab().recording().isRecording());
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    // Nothing was registered, since recording was cut short before any combination was taken.
    EXPECT_TRUE(registered.isEmpty());
}

TEST_F(GeneralSettingsViewTest, ResetShowsOnlyForAnotherShortcutAndBringsBackTheDefault)
{
    EXPECT_TRUE(tab().recorder()->resetButton()->isHidden());
    // Applying a combination other than the default makes Reset appear.
    tab().recording().apply({40, 0x1900, u"K"_s});
    EXPECT_FALSE(tab().recorder()->resetButton()->isHidden());
    QTest::mouseClick(tab().recorder()->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(tab().recorder()->resetButton()->isHidden());
    // Reset registers the default combination again, shown as Shift+Super+V.
    EXPECT_EQ(registered.last(), HotKeyCombo::commandShiftV());
    EXPECT_EQ(tab().recorder()->mainButton()->text(), u"Shift+Super+V"_s);
}

TEST_F(GeneralSettingsViewTest, OpenAtLoginShowsWhatTheItemDidAndCaptureFollowsThePause)
{
    // The login item refuses, so the checkbox falls back to off after an enable request and then a
    // disable.
    loginItem->refuses = true;
    tab().openAtLogin()->click();
    EXPECT_FALSE(tab().openAtLogin()->isChecked());
    EXPECT_EQ(loginItem->requests, (QList<bool>{true, false}));

    EXPECT_TRUE(tab().captureToggle()->isChecked());
    // A timed pause unchecks capture; a click resumes it, and a second click pauses again with no
    // end time.
    capture.pause(std::chrono::milliseconds(60'000));
    EXPECT_FALSE(tab().captureToggle()->isChecked());
    tab().captureToggle()->click();
    EXPECT_FALSE(capture.isPaused());
    EXPECT_EQ(capture.pausedUntil(), std::nullopt);
    tab().captureToggle()->click();
    EXPECT_TRUE(capture.isPaused());
    EXPECT_EQ(capture.pausedUntil(), std::nullopt);
}

TEST_F(GeneralSettingsViewTest, TrustIsAskedEverySecondUntilItArrivesThenNoMore)
{
    // Each one-second advance asks for trust; once it arrives the watch stops and does not restart
    // on returning to the tab.
    EXPECT_TRUE(tab().trust().isWatching());
    clock.advance(1s);
    EXPECT_FALSE(tab().trust().isTrusted());
    trusted = true;
    clock.advance(1s);
    EXPECT_TRUE(tab().trust().isTrusted());
    EXPECT_FALSE(tab().trust().isWatching());
    window->choose(1);
    window->choose(0);
    EXPECT_FALSE(tab().trust().isWatching());
}

TEST_F(GeneralSettingsViewTest, LeavingTheTabStopsTheTrustQuestions)
{
    // Leaving the tab stops the watch while trust is still missing, and coming back starts it
    // again.
    window->choose(1);
    EXPECT_FALSE(tab().trust().isWatching());
    window->choose(0);
    EXPECT_TRUE(tab().trust().isWatching());
}

TEST(GeneralSettingsViewUpdates, TheUpdatesRowShowsOnlyWithAFeed)
{
    SettingsFixture fixture;
    int checks = 0;
    // The callback passed to generalServices serves as the update feed; without one no update
    // button is made.
    GeneralSettingsView withFeed(fixture.generalServices([&] { ++checks; }));
    GeneralSettingsView withoutFeed(fixture.generalServices());
    const auto updateButton = [](const GeneralSettingsView &tab) {
        for (QPushButton *button : tab.findChildren<QPushButton *>()) {
            if (button->text() == u"Check for Updates…"_s)
                return button;
        }
        return static_cast<QPushButton *>(nullptr);
    };
    ASSERT_TRUE(updateButton(withFeed));
    updateButton(withFeed)->click();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(updateButton(withoutFeed), nullptr);
}

// Where the title's first ink stands, left of which the button is as it is without one.
int titleStart(ShortcutButton &button, const QString &title)
{
    // A grab with no text is the reference. The first column where the titled grab differs is
    // where the title starts: if columns 0 to 11 match and column 12 differs, the result is 12. A
    // result of -1 means the title left no mark.
    button.setText(QString());
    const QImage bare = button.grab().toImage();
    button.setText(title);
    const QImage titled = button.grab().toImage();
    for (int x = 0; x < titled.width(); ++x) {
        for (int y = 0; y < titled.height(); ++y) {
            if (titled.pixel(x, y) != bare.pixel(x, y))
                return x;
        }
    }
    return -1;
}

TEST(ShortcutButton, ADigitTakesTheRoomOfAnyOtherSoTheTitleKeepsItsPlace)
{
    ShortcutButton button;
    button.setFont(Theme::font(Theme::TextStyle::Body));
    // A fixed size keeps layout from moving the title for any reason other than its text.
    button.setFixedSize(150, 28);
    const int one = titleStart(button, u"Ctrl+Alt+1"_s);
    const QSize oneHint = button.sizeHint();
    ASSERT_GE(one, 0);
    // The two titles differ only in the digit, so equal starts and equal size hints show the digit
    // does not shift or widen the title.
    EXPECT_EQ(titleStart(button, u"Ctrl+Alt+8"_s), one);
    EXPECT_EQ(button.sizeHint(), oneHint);
}

} // namespace

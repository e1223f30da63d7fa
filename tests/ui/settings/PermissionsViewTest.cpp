/*
 * Tests PermissionsView, whose rows for copy capture, paste trust and notifications each show a
 * state and at most one control. Readings come from PermissionStatus sources that the test sets
 * directly: the copy state, the trust flag and fake notifications. The fixture clock drives one
 * reading per second while the tab is shown. The tab is built lazily after the intro capture has
 * started, so a test can set settings first. Clicking most controls acts at once while the row
 * changes only on the next reading; the paste row's control reads trust immediately.
 */
#include "ui/settings/PermissionsView.h"

#include "SettingsFixture.h"
#include "common/QtPrinters.h"
#include "fakes/FakeNotifications.h"
#include "ui/screenparts/PermissionRow.h"
#include "ui/settings/SettingsWindow.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using State = PermissionStatus::State;

namespace {

// The tab over fake readings, with a capture that waits for its introduction unless the
// test accepts it first.
class PermissionsViewTest : public testing::Test, public SettingsFixture
{
protected:
    PermissionStatus::Sources sources()
    {
        // The lambdas read the fields on every call, so changing copies or trustedNow alters the
        // next reading.
        return {[this] { return copies; }, [this] { return trustedNow; }, &notifications, &clock};
    }

    PermissionsView &tab()
    {
        // Built on first use so a test can set the intro flag and fake readings beforehand;
        // capture is started before the view is made.
        if (!m_tab) {
            introCapture.start(*store, [](const CopyEvent &) {});
            m_tab = std::make_unique<PermissionsView>(introCapture, sources());
            m_tab->show();
        }
        return *m_tab;
    }

    // The text of the row's control, or empty when the row offers none.
    static QString control(const PermissionRow *row)
    {
        // A row can hold a control it does not offer; only an offered button counts.
        const auto *button = qobject_cast<const QAbstractButton *>(row->action());
        return row->offersAction() && button ? button->text() : QString();
    }

    State copies = State::Pending;
    bool trustedNow = false;
    FakeNotifications notifications;
    // A capture controller of its own, over the fixture's clipboard, settings and clock.
    CaptureController introCapture{
        clipboard, settings, [] { return std::optional<QString>(); }, {}, clock};

private:
    std::unique_ptr<PermissionsView> m_tab;
};

TEST_F(PermissionsViewTest, BeforeTheFirstReadingEveryRowIsNotYet)
{
    // The loop starts with the tab on screen; nothing has been read before that.
    PermissionsView hidden(introCapture, sources());
    for (const PermissionRow *row :
         {hidden.copiesRow(), hidden.pasteRow(), hidden.notificationsRow()})
        EXPECT_EQ(row->stateText(), u"Not yet"_s) << row->accessibleName().toStdString();
    // Even before any reading the copy row offers Start.
    EXPECT_EQ(control(hidden.copiesRow()), u"Start"_s);
    // Constructing without showing leaves the reading loop off.
    EXPECT_FALSE(hidden.status().running());
}

TEST_F(PermissionsViewTest, EachRowShowsItsStateAndOnlyTheControlThatHelps)
{
    // Each case lists the inputs, then the expected state text and control of each row, where an
    // empty control means none is offered. A pending copy state offers Start until the
    // introduction is seen, and nothing after.
    const struct
    {
        State copies;
        bool introSeen;
        bool trusted;
        bool notificationsAllowed;
        QString copiesText, copiesControl, pasteText, pasteControl, notifyText, notifyControl;
    } cases[] = {
        {State::Pending, false, false, false, u"Not yet"_s, u"Start"_s, u"Not yet"_s,
         u"Open Settings…"_s, u"Not yet"_s, u"Allow"_s},
        {State::Pending, true, true, true, u"Not yet"_s, u""_s, u"On"_s, u""_s, u"On"_s, u""_s},
        {State::Blocked, false, false, true, u"Blocked"_s, u"Open Settings…"_s, u"Not yet"_s,
         u"Open Settings…"_s, u"On"_s, u""_s},
        {State::Granted, true, true, false, u"On"_s, u""_s, u"On"_s, u""_s, u"Not yet"_s,
         u"Allow"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.copiesText.toStdString() + (c.introSeen ? " seen" : " due"));
        settings.setValue(CaptureController::introSeenKey, c.introSeen);
        copies = c.copies;
        trustedNow = c.trusted;
        notifications.authorized = c.notificationsAllowed;
        PermissionsView &shown = tab();
        // Refresh takes a reading now instead of waiting on the clock, since the view is reused
        // across cases.
        shown.status().refresh();
        EXPECT_EQ(shown.copiesRow()->stateText(), c.copiesText);
        EXPECT_EQ(control(shown.copiesRow()), c.copiesControl);
        EXPECT_EQ(shown.pasteRow()->stateText(), c.pasteText);
        EXPECT_EQ(control(shown.pasteRow()), c.pasteControl);
        EXPECT_EQ(shown.notificationsRow()->stateText(), c.notifyText);
        EXPECT_EQ(control(shown.notificationsRow()), c.notifyControl);
    }
}

TEST_F(PermissionsViewTest, StartRecordsTheIntroductionBeforeCaptureBeginsAndThenOffersNothing)
{
    QList<bool> seenWhenCapturing;
    // Records the saved intro flag at the moment capture changes, which shows it was written
    // before capture began.
    QObject::connect(
        &introCapture, &CaptureController::capturingChanged, [this, &seenWhenCapturing] {
            seenWhenCapturing.append(settings.value(CaptureController::introSeenKey).toBool());
        });
    ASSERT_EQ(control(tab().copiesRow()), u"Start"_s);
    QTest::mouseClick(static_cast<QAbstractButton *>(tab().copiesRow()->action()), Qt::LeftButton);
    EXPECT_EQ(seenWhenCapturing, QList<bool>{true});
    EXPECT_TRUE(introCapture.isCapturing());
    // Pending events run before the row is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(control(tab().copiesRow()), QString());
    // Capture has begun, yet the row reads Not yet because the copy reading is still Pending.
    EXPECT_EQ(tab().copiesRow()->stateText(), u"Not yet"_s);
}

TEST_F(PermissionsViewTest, ReadsEverySecondWhileShownAndStopsWhenAnotherTabIsChosen)
{
    trustedNow = true;
    SettingsWindow window({
        {u"Permissions"_s, u"checkmark.shield"_s,
         [this] {
             // Starts the intro capture before making the view, as tab() does.
             introCapture.start(*store, [](const CopyEvent &) {});
             return new PermissionsView(introCapture, sources());
         }},
        {u"Other"_s, u"gearshape"_s, [] { return new QWidget; }},
    });
    window.show();
    window.choose(0);
    auto &shown = *static_cast<PermissionsView *>(window.tab(0));
    EXPECT_EQ(shown.pasteRow()->stateText(), u"On"_s);

    // Trust taken away shows within a second; "Allow" asks, and the row changes only when
    // the next reading sees it.
    trustedNow = false;
    notifications.authorized = false;
    clock.advance(1s);
    EXPECT_EQ(shown.pasteRow()->stateText(), u"Not yet"_s);
    QTest::mouseClick(static_cast<QAbstractButton *>(shown.notificationsRow()->action()),
                      Qt::LeftButton);
    // The click asks once, but the state text holds until the clock's next second takes a reading.
    EXPECT_EQ(notifications.requests, 1);
    notifications.authorized = true;
    EXPECT_EQ(shown.notificationsRow()->stateText(), u"Not yet"_s);
    clock.advance(1s);
    EXPECT_EQ(shown.notificationsRow()->stateText(), u"On"_s);

    // Choosing the other tab stops the loop, so five seconds on the clock bring no reading;
    // returning reads at once.
    window.choose(1);
    EXPECT_FALSE(shown.status().running());
    trustedNow = true;
    clock.advance(5s);
    EXPECT_EQ(shown.pasteRow()->stateText(), u"Not yet"_s);
    window.choose(0);
    EXPECT_EQ(shown.pasteRow()->stateText(), u"On"_s);
}

TEST_F(PermissionsViewTest, AllowWithNoServiceToStartSaysNotificationsAreNotAvailableHere)
{
    notifications.authorized = false;
    // No service can be started, so Allow does not succeed and the detail explains why instead.
    notifications.startable = false;
    PermissionRow *row = tab().notificationsRow();
    const QString usual = row->detailText();
    ASSERT_EQ(control(row), u"Allow"_s);

    QTest::mouseClick(static_cast<QAbstractButton *>(row->action()), Qt::LeftButton);
    EXPECT_EQ(notifications.requests, 1);
    EXPECT_EQ(row->detailText(),
              u"Notifications aren't available here: this desktop has no notification service. "
              "A skill your phone sends shows as a note by the tray icon instead."_s);
    EXPECT_EQ(row->stateText(), u"Not yet"_s);

    // A service that comes later is read as allowed, and the row says what it is for again.
    notifications.authorized = true;
    clock.advance(1s);
    EXPECT_EQ(row->stateText(), u"On"_s);
    // Once notifications are allowed, the usual detail text returns.
    EXPECT_EQ(row->detailText(), usual);
}

TEST_F(PermissionsViewTest, CheckAgainReadsTrustAtOnce)
{
    ASSERT_EQ(tab().pasteRow()->stateText(), u"Not yet"_s);
    trustedNow = true;
    // The paste row's control reads trust on the click itself, and once On the row offers no
    // control.
    QTest::mouseClick(static_cast<QAbstractButton *>(tab().pasteRow()->action()), Qt::LeftButton);
    EXPECT_EQ(tab().pasteRow()->stateText(), u"On"_s);
    EXPECT_EQ(control(tab().pasteRow()), QString());
}

} // namespace

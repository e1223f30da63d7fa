/*
 * Tests the permission rules and PermissionStatus. Table tests map clipboard settings to copy
 * states and map each state to its row's label, dot and action. A fixture feeds PermissionStatus
 * fake sources and a manual clock to check its reading loop and change signals. The last tests
 * start a private dbus-daemon so that the notifications state is read from a real bus. Sources are
 * given in order: the copies state, the trust flag, the notifications object and the clock.
 */
#include "ui/screenparts/PermissionStatus.h"

#include "fakes/FakeNotifications.h"
#include "fakes/ManualClock.h"
#include "platform/DBusNotifications.h"
#include "sync/SyncTestSupport.h"
#include "ui/kit/Theme.h"
#include "ui/screenparts/PermissionLook.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using State = PermissionStatus::State;

namespace {

class PermissionStatusTest : public testing::Test
{
protected:
    // The lambdas capture this, so a test can change copies or trusted after building the status
    // and the next reading sees it.
    PermissionStatus::Sources sources()
    {
        return {[this] { return copies; }, [this] { return trusted; }, &notifications, &clock};
    }

    State copies = State::Granted;
    bool trusted = true;
    FakeNotifications notifications;
    ManualClock clock;
};

// While capture runs, Default and Ask both grant copies; AlwaysAllow grants even when capture is
// idle, and AlwaysDeny blocks even while it runs.
TEST(PermissionRules, CopiesAreAllowedOnceCaptureRunsUnlessASettingSaysOtherwise)
{
    const struct
    {
        ClipboardAccess access;
        bool capturing;
        State state;
    } cases[] = {
        {ClipboardAccess::Default, false, State::Pending},
        {ClipboardAccess::Default, true, State::Granted},
        {ClipboardAccess::Ask, false, State::Pending},
        {ClipboardAccess::Ask, true, State::Granted},
        {ClipboardAccess::AlwaysAllow, false, State::Granted},
        {ClipboardAccess::AlwaysDeny, true, State::Blocked},
    };
    for (const auto &[access, capturing, state] : cases)
        EXPECT_EQ(PermissionStatus::copiesState(access, capturing), state)
            << int(access) << ' ' << capturing;
}

// Only Pending and Blocked rows offer a control; NotNeeded shows the same green dot as Granted.
TEST(PermissionRules, ARowOffersItsControlOnlyWhileSomethingIsLeftToDo)
{
    const struct
    {
        State state;
        QString label;
        DynamicColor dot;
        bool action;
    } cases[] = {
        {State::Granted, u"On"_s, Theme::Platform::green, false},
        {State::Pending, u"Not yet"_s, Theme::Platform::orange, true},
        {State::Blocked, u"Blocked"_s, Theme::Platform::red, true},
        {State::NotNeeded, u"Not needed"_s, Theme::Platform::green, false},
    };
    for (const auto &[state, label, dot, action] : cases) {
        EXPECT_EQ(PermissionLook::label(state), label);
        EXPECT_EQ(PermissionLook::dot(state), dot) << label.toStdString();
        EXPECT_EQ(PermissionLook::offersAction(state), action) << label.toStdString();
    }
}

// Before start nothing is read, so every state is Pending; start takes the first reading at once.
TEST_F(PermissionStatusTest, EveryStateIsPendingUntilTheFirstReading)
{
    PermissionStatus status(sources());
    EXPECT_EQ(status.copies(), State::Pending);
    EXPECT_EQ(status.autoPaste(), State::Pending);
    EXPECT_EQ(status.notifications(), State::Pending);

    status.start();
    EXPECT_EQ(status.copies(), State::Granted);
    EXPECT_EQ(status.autoPaste(), State::Granted);
    EXPECT_EQ(status.notifications(), State::Granted);
}

// Readings: 1 at start, still 1 at 999 ms, 2 at 1 s, and 3 s more makes 5.
TEST_F(PermissionStatusTest, OneLoopReadsEverySecondUntilStopped)
{
    int readings = 0;
    // Counted through the trust source, read once per reading.
    auto counting = sources();
    counting.trusted = [&] {
        ++readings;
        return trusted;
    };
    PermissionStatus counted(counting);
    counted.start();
    // A second start while the loop runs neither reads again nor starts a second loop.
    counted.start();
    EXPECT_EQ(readings, 1);
    clock.advance(999ms);
    EXPECT_EQ(readings, 1);
    clock.advance(1ms);
    EXPECT_EQ(readings, 2);
    clock.advance(3s);
    EXPECT_EQ(readings, 5);

    counted.stop();
    clock.advance(5s);
    EXPECT_EQ(readings, 5);
    EXPECT_FALSE(counted.running());

    // A fresh loop reads at once.
    counted.start();
    // The restart reads at once, so the count goes from 5 to 6 with no time passing.
    EXPECT_EQ(readings, 6);
    clock.advance(1s);
    EXPECT_EQ(readings, 7);
}

// changed fires only when a reading differs from the last: once when trust goes, not again at the
// next unchanged reading.
TEST_F(PermissionStatusTest, TrustTakenAwayReadsNotYetWithinASecond)
{
    PermissionStatus status(sources());
    QSignalSpy changes(&status, &PermissionStatus::changed);
    status.start();
    ASSERT_EQ(status.autoPaste(), State::Granted);
    const qsizetype before = changes.size();

    trusted = false;
    clock.advance(1s);
    EXPECT_EQ(status.autoPaste(), State::Pending);
    EXPECT_EQ(changes.size(), before + 1);
    // Nothing changed, nothing told.
    clock.advance(1s);
    EXPECT_EQ(changes.size(), before + 1);
}

// requestNotifications doesn't re-read; authorized is flipped only after the request, and the
// reading at 1 s is what picks it up.
TEST_F(PermissionStatusTest, AskingForNotificationsShowsOnlyAtTheNextReading)
{
    notifications.authorized = false;
    PermissionStatus status(sources());
    status.start();
    ASSERT_EQ(status.notifications(), State::Pending);

    status.requestNotifications();
    notifications.authorized = true;
    EXPECT_EQ(notifications.requests, 1);
    EXPECT_EQ(status.notifications(), State::Pending);
    clock.advance(1s);
    EXPECT_EQ(status.notifications(), State::Granted);
}

// A session bus of the test's own whose only activatable services are those the test
// writes: the daemon looks for them in the data folders it is given.
class NotificationBus
{
public:
    // With activatable set, the service file names the notifications service with Exec=/bin/false,
    // so the bus lists it as one it can start although starting it would fail.
    explicit NotificationBus(bool activatable)
    {
        const QString services = m_folder.filePath(u"data/dbus-1/services"_s);
        QDir().mkpath(services);
        if (activatable) {
            QFile service(services + u"/org.freedesktop.Notifications.service"_s);
            service.open(QIODevice::WriteOnly);
            service.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, m_folder.filePath(u"data"_s));
        environment.insert(u"XDG_DATA_DIRS"_s, m_folder.filePath(u"data"_s));
        m_daemon.setProcessEnvironment(environment);
        // --print-address=1 writes the bus address on standard output; the loop waits, up to 5 s
        // per wait, for a whole line, and an empty address marks a bus that never started.
        m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (m_daemon.waitForStarted(5000)) {
            while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
            }
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        }
    }
    ~NotificationBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    bool isRunning() const { return !m_address.isEmpty(); }
    QDBusConnection connect(const QString &name) const
    {
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// Each call needs its own connection name, so the names within a test differ; the refresh callback
// marks when the reading has finished, waited on for up to 5 s.
State notificationsOn(const NotificationBus &bus, const QString &name)
{
    std::optional<State> state;
    {
        // The scope ends the DBusNotifications and the status before the connection is closed
        // below.
        DBusNotifications notifications(bus.connect(name), {});
        ManualClock clock;
        // Copies and trust sources are left empty; only the notifications state is checked.
        PermissionStatus status({{}, {}, &notifications, &clock});
        bool read = false;
        status.refresh([&] { read = true; });
        EXPECT_TRUE(eventually([&] { return read; }, 5000));
        state = status.notifications();
    }
    // A private connection is closed by name before it is let go.
    QDBusConnection::disconnectFromBus(name);
    return *state;
}

// Pending while no one owns the name, Granted while the service connection owns it, Pending again
// once it lets it go.
TEST(PermissionStatusOnABus, NotificationsAreAllowedWhileAServiceHoldsTheName)
{
    NotificationBus bus(false);
    ASSERT_TRUE(bus.isRunning());
    EXPECT_EQ(notificationsOn(bus, u"nobody-yet"_s), State::Pending);

    QDBusConnection service = bus.connect(u"service"_s);
    ASSERT_TRUE(service.registerService(DBusNotifications::service));
    EXPECT_EQ(notificationsOn(bus, u"with-owner"_s), State::Granted);

    service.unregisterService(DBusNotifications::service);
    EXPECT_EQ(notificationsOn(bus, u"owner-gone"_s), State::Pending);
    QDBusConnection::disconnectFromBus(u"service"_s);
}

// No one owns the name, but the bus could start a service for it, and that alone reads Granted.
TEST(PermissionStatusOnABus, AServiceTheBusCanStartCountsAsAllowed)
{
    NotificationBus bus(true);
    ASSERT_TRUE(bus.isRunning());
    EXPECT_EQ(notificationsOn(bus, u"activatable"_s), State::Granted);
}

} // namespace

/*
 * Tests DBusNotifications against a fake org.freedesktop.Notifications service exported on a
 * private bus, and against a bus with no service at all. The fixture registers
 * FakeNotificationServer under the client's path and service name on one connection and gives the
 * client a second connection. The fake records each Notify call and can emit ActionInvoked on
 * demand. Helpers turn the asynchronous authorize and post answers into plain bools by waiting for
 * their callbacks. The tests cover replacement by key, escaping that depends on capabilities,
 * ignoring signals from anyone but the service owner, and the fallback used when no service
 * exists.
 */
#include "platform/DBusNotifications.h"

#include "common/Eventually.h"
#include "shell/LogLines.h"
#include "ui/kit/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's notification service on the private bus.
class FakeNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // What one Notify call carried, kept so tests can check replacement, escaping and actions.
    struct Call
    {
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Call> calls;
    // Advertising body-markup is what makes the client escape the body; one test removes it to see
    // the plain text.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body-markup")};
    // Notify pre-increments this, so the first new notification gets 41, the id the tests then
    // expect and click.
    uint nextId = 40;

    // Emits the exported ActionInvoked signal from the service's own connection, as a click on the
    // desktop would.
    void invoke(uint id, const QString &action) { emit ActionInvoked(id, action); }

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // The unnamed arguments (application name, icon, hints and timeout, in the Notifications
    // specification's order) are ignored. A non-zero replacesId comes back unchanged, meaning that
    // notice was replaced.
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &, int)
    {
        calls.append({replacesId, summary, body, actions});
        return replacesId ? replacesId : ++nextId;
    }

signals:
    void ActionInvoked(uint id, const QString &action);
};

class DBusNotificationsTest : public testing::Test
{
protected:
    // Each assertion stops the test if the bus did not start or the path or name could not be
    // claimed.
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        ASSERT_TRUE(server.registerObject(DBusNotifications::path, &fake,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(server.registerService(DBusNotifications::service));
    }
    void TearDown() override
    {
        // Releasing the name lets the next test's fake register it again.
        server.unregisterService(DBusNotifications::service);
        // A connection of the same name in the next test must reach that test's bus.
        QDBusConnection::disconnectFromBus(server.name());
        QDBusConnection::disconnectFromBus(client.name());
    }

    bool authorize(DBusNotifications &notifications)
    {
        std::optional<bool> granted;
        notifications.authorize([&](bool answer) { granted = answer; });
        EXPECT_TRUE(eventually([&] { return granted.has_value(); }, 5000));
        return granted.value_or(false);
    }
    bool post(DBusNotifications &notifications, const Notice &notice)
    {
        std::optional<bool> shown;
        notifications.post(notice, [&](bool answer) { shown = answer; });
        EXPECT_TRUE(eventually([&] { return shown.has_value(); }, 5000));
        return shown.value_or(false);
    }

    // Declared first, because the two connections below are made from it during member
    // initialization, which follows declaration order.
    PrivateBus bus;
    QDBusConnection server = bus.connect(QStringLiteral("notification-server"));
    QDBusConnection client = bus.connect(QStringLiteral("notification-client"));
    FakeNotificationServer fake;
};

TEST_F(DBusNotificationsTest, NoticesOfOneKeyReplaceEachOtherAndAClickNamesTheKey)
{
    // An empty fallback, since the service is present and none is needed.
    DBusNotifications notifications(client, {});
    ASSERT_TRUE(authorize(notifications));
    const Notice notice{QStringLiteral("install-r1"), QStringLiteral("Install?"),
                        QStringLiteral("<b>ada</b>/skills & more")};
    ASSERT_TRUE(post(notifications, notice));
    ASSERT_TRUE(post(notifications, notice));
    ASSERT_EQ(fake.calls.size(), 2);
    EXPECT_EQ(fake.calls[0].replacesId, 0u);
    // The second post of the same key asks to replace the first notice's id.
    EXPECT_EQ(fake.calls[1].replacesId, 41u);
    // With body-markup advertised, <, > and & are sent as entities.
    EXPECT_EQ(fake.calls[0].body, QStringLiteral("&lt;b&gt;ada&lt;/b&gt;/skills &amp; more"));
    // A default action with an empty label, standing for a click on the notice itself.
    EXPECT_EQ(fake.calls[0].actions, (QStringList{QStringLiteral("default"), QString()}));

    QSignalSpy activated(&notifications, &Notifications::activated);
    // This client never posted id 7, so only the click on 41 may reach activated.
    fake.invoke(7, QStringLiteral("default"));
    fake.invoke(41, QStringLiteral("default"));
    ASSERT_TRUE(eventually([&] { return !activated.isEmpty(); }, 5000));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().toString(), QStringLiteral("install-r1"));
}

TEST_F(DBusNotificationsTest, AskingForNotificationsWhileTheServiceRunsAnswersYes)
{
    DBusNotifications notifications(client, {});
    std::optional<bool> started;
    notifications.requestNotifications([&](bool answer) { started = answer; });
    ASSERT_TRUE(eventually([&] { return started.has_value(); }, 5000));
    EXPECT_TRUE(*started);
}

TEST_F(DBusNotificationsTest, AServiceWithoutMarkupGetsThePlainText)
{
    fake.capabilities = {QStringLiteral("actions")};
    DBusNotifications notifications(client, {});
    ASSERT_TRUE(authorize(notifications));
    ASSERT_TRUE(
        post(notifications, {QStringLiteral("k"), QStringLiteral("t"), QStringLiteral("a & <b>")}));
    // Without body-markup the body goes out unescaped.
    EXPECT_EQ(fake.calls.at(0).body, QStringLiteral("a & <b>"));
}

TEST_F(DBusNotificationsTest, OnlyTheServiceOwnerIsHeard)
{
    DBusNotifications notifications(client, {});
    ASSERT_TRUE(authorize(notifications));
    ASSERT_TRUE(post(notifications,
                     {QStringLiteral("install-r1"), QStringLiteral("t"), QStringLiteral("b")}));
    QSignalSpy activated(&notifications, &Notifications::activated);
    // Another program on the bus sends the same signal from the same path.
    QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));
    // Closes the named connection however the test ends.
    const auto leave = qScopeGuard([&] { QDBusConnection::disconnectFromBus(stranger.name()); });
    QDBusMessage forged = QDBusMessage::createSignal(
        DBusNotifications::path, DBusNotifications::service, QStringLiteral("ActionInvoked"));
    forged << 41u << QStringLiteral("default");
    ASSERT_TRUE(stranger.send(forged));
    // The bus has passed the forged signal on once it answers the stranger's next call, so
    // the service's own signal after it arrives after it.
    ASSERT_TRUE(stranger.interface()->isServiceRegistered(DBusNotifications::service));
    fake.invoke(41, QStringLiteral("default"));
    ASSERT_TRUE(eventually([&] { return !activated.isEmpty(); }, 5000));
    // Only the fake's signal counted; the forged one, sent earlier with the same id, was dropped.
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().toString(), QStringLiteral("install-r1"));
}

TEST(DBusNotificationsWithoutService, WarnOnceThenUseTheFallback)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QList<Notice> balloons;
    DBusNotifications notifications(bus.connect(QStringLiteral("alone")),
                                    [&](const Notice &notice) { balloons.append(notice); });
    // Started before the first authorize so that the warning it logs is captured.
    LogLines log;
    for (int i = 0; i < 2; ++i) {
        std::optional<bool> granted;
        notifications.authorize([&](bool answer) { granted = answer; });
        ASSERT_TRUE(eventually([&] { return granted.has_value(); }, 5000));
        EXPECT_TRUE(*granted);
    }
    // Two authorizations produce one warning.
    EXPECT_EQ(log.lines().filter(QStringLiteral("no notification service")).size(), 1);
    bool shown = false;
    notifications.post({QStringLiteral("install-r1"), QStringLiteral("t"), QStringLiteral("b")},
                       [&](bool answer) { shown = answer; });
    // Checked without waiting, because with no service the fallback answers inside post.
    EXPECT_TRUE(shown);
    ASSERT_EQ(balloons.size(), 1);
    QSignalSpy activated(&notifications, &Notifications::activated);
    // Checked without waiting: the fallback click names the posted notice's key with no bus round
    // trip.
    notifications.fallbackClicked();
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().toString(), QStringLiteral("install-r1"));
}

TEST(DBusNotificationsWithoutService, AskingForNotificationsAnswersThatNoneCanStart)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    DBusNotifications notifications(bus.connect(QStringLiteral("asking")), {});
    std::optional<bool> started;
    notifications.requestNotifications([&](bool answer) { started = answer; });
    ASSERT_TRUE(eventually([&] { return started.has_value(); }, 5000));
    // With nothing owning the service name there is nothing to start, so the answer is no.
    EXPECT_FALSE(*started);
}

TEST(DBusNotificationsWithoutService, WithoutAFallbackNothingIsShown)
{
    PrivateBus bus;
    // An empty fallback leaves no way to show notices, so authorization is refused.
    DBusNotifications notifications(bus.connect(QStringLiteral("bare")), {});
    std::optional<bool> granted;
    notifications.authorize([&](bool answer) { granted = answer; });
    ASSERT_TRUE(eventually([&] { return granted.has_value(); }, 5000));
    EXPECT_FALSE(*granted);
}

} // namespace

#include "DBusNotificationsTest.moc"

/*
 * Two tests of the program's tray icon, each expecting the quillmoor panel to open from it. The
 * first docks the icon in a helper tray host, which prints "ready" and then a "docked" line with
 * the icon's window and corner, and clicks the icon through XTest. The second serves a fake
 * StatusNotifierWatcher on a private D-Bus, lets the program register its item there, and calls
 * the item's Activate method. Both then wait out the program's own look for a tray and expect no
 * "no tray" line in its log, before stopping the program.
 */
#include "common/Eventually.h"
#include "common/TestBuild.h"
#include "e2e/Quillmoor.h"
#include "platform/X11Connection.h"
#include "ui/kit/PrivateBus.h"
#include "x11/HelperProcess.h"
#include "x11/ProgramPopup.h"
#include "x11/ScreenState.h"
#include "x11/XTestPointer.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// True while ProgramPopup finds a popup of the program by the string "quillmoor".
bool panelShown(const X11Connection &x11)
{
    return ProgramPopup::find(x11, "quillmoor").has_value();
}

// The program looks for a tray 3 s after it starts and says so only when it finds none, so
// nothing announces the look: a test that expects silence lets the time pass.
void waitOutTheTrayCheck()
{
    // 3500 ms is half a second past the 3 s look, so the look has had its chance to log.
    QTest::qWait(TestBuild::scaledMs(3500));
}

// The desktop's StatusNotifierItem watcher, with a host registered: it notes each item
// that registers, by the bus name the item gives.
class FakeWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    // Always true, so any caller is told a host is registered.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        // An item may pass an object path rather than a bus name; then the caller's own bus name,
        // taken from the message being served, is noted instead. For example "/StatusNotifierItem"
        // sent from ":1.7" is kept as ":1.7".
        m_items.append(service.startsWith(u'/') ? message().service() : service);
        // The signal carries the name as stored, after that substitution.
        emit StatusNotifierItemRegistered(m_items.last());
    }
    // Accepted and ignored: this watcher keeps no hosts.
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

TEST(TrayEndToEnd, TheIconDocksAndAClickOpensThePanel)
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    ASSERT_TRUE(x11);
    // The tray host is up before the program starts, so a tray exists when the program looks for
    // one.
    HelperProcess tray(QStringLiteral(QUILLMOOR_TRAY_HOST), {});
    ASSERT_FALSE(tray.waitForLine(QStringLiteral("ready")).isEmpty());
    QuillmoorHome home;
    std::unique_ptr<RunningQuillmoor> app = home.start({});
    // Three fields are expected: the icon's window id, then the x and y of its corner.
    const QStringList docked = tray.waitForLine(QStringLiteral("docked")).split(u' ');
    ASSERT_EQ(docked.size(), 3) << app->readLog().toStdString();
    EXPECT_FALSE(panelShown(*x11)) << app->readLog().toStdString();
    // The click lands on the icon once the tray has shown it and the program serves it.
    ASSERT_TRUE(eventually([&] { return ScreenState::isViewable(*x11, docked[0].toUInt()); }));
    ASSERT_TRUE(home.waitUntilServing(*app)) << app->readLog().toStdString();
    // Clicks 12 px right and down of the given corner: a corner at (1000, 4) gives (1012, 16).
    XTestPointer::click(*x11, QPoint(docked[1].toInt() + 12, docked[2].toInt() + 12));
    EXPECT_TRUE(eventually([&] { return panelShown(*x11); })) << app->readLog().toStdString();
    waitOutTheTrayCheck();
    EXPECT_FALSE(app->readLog().contains(QStringLiteral("no tray")));
    app->process->terminate();
    app->process->waitForFinished();
}

TEST(TrayEndToEnd, AStatusNotifierItemRegistersAndItsActivationOpensThePanelAtThePointer)
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    ASSERT_TRUE(x11);
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    // The connection that plays the desktop: it exports the watcher and owns the watcher's
    // well-known name.
    QDBusConnection host = bus.connect(QStringLiteral("tray-host"));
    FakeWatcher watcher;
    // All slots, signals and properties are exported, so the program can register, read the three
    // properties and hear the signals.
    ASSERT_TRUE(host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                    QDBusConnection::ExportAllSlots |
                                        QDBusConnection::ExportAllSignals |
                                        QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    QuillmoorHome home;
    // The program is pointed at the private bus, where the fake watcher is the only one.
    home.useBus(bus.address());
    std::unique_ptr<RunningQuillmoor> app = home.start({});
    ASSERT_TRUE(eventually([&] { return !watcher.items().isEmpty(); }))
        << app->readLog().toStdString();
    EXPECT_EQ(watcher.items().size(), 1);
    EXPECT_FALSE(panelShown(*x11));

    // The item has no place on the screen: the panel opens at the pointer.
    XTestPointer::moveTo(*x11, QPoint(300, 200));
    // The pointer is confirmed at (300, 200) before activation, so the final check compares
    // against where it really is.
    ASSERT_EQ(ScreenState::pointer(*x11), QPoint(300, 200));
    // Addressed to the bus name the watcher noted, at the item path the call assumes.
    QDBusMessage activate = QDBusMessage::createMethodCall(
        watcher.items().first(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate.setArguments({300, 200});
    // Blocks up to the scaled 20 000 ms for the program's answer.
    const QDBusMessage answer = host.call(activate, QDBus::Block, TestBuild::scaledMs(20'000));
    EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    std::optional<ProgramPopup> panel;
    EXPECT_TRUE(eventually([&] {
        panel = ProgramPopup::find(*x11, "quillmoor");
        return panel.has_value();
    })) << app->readLog().toStdString();
    // With no panel the empty point makes the check fail instead of reading a missing value.
    EXPECT_EQ(panel ? panel->geometry.topLeft() : QPoint(), QPoint(300, 200));
    waitOutTheTrayCheck();
    EXPECT_FALSE(app->readLog().contains(QStringLiteral("no tray"))) << app->log.toStdString();
    app->process->terminate();
    app->process->waitForFinished();
}

} // namespace

#include "TrayEndToEndTest.moc"

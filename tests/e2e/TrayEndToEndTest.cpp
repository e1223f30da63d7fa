#include "e2e/Quillmoor.h"
#include "platform/X11Connection.h"
#include "ui/kit/PrivateBus.h"
#include "x11/HelperProcess.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <xcb/xtest.h>

namespace {

void click(const X11Connection &x11, int x, int y)
{
    xcb_connection_t *c = x11.raw();
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x11.root(), int16_t(x),
                        int16_t(y), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

void movePointer(const X11Connection &x11, int x, int y)
{
    xcb_test_fake_input(x11.raw(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x11.root(), int16_t(x),
                        int16_t(y), 0);
    xcb_flush(x11.raw());
}

// A pop-up of the program's on the screen: a mapped window that bypasses the window
// manager and names the program in its class. Its place when there is one.
std::optional<QPoint> panelAt(const X11Connection &x11)
{
    xcb_connection_t *c = x11.raw();
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, x11.root()), nullptr);
    if (!tree)
        return std::nullopt;
    std::optional<QPoint> shown;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !shown; ++i) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool popup = attributes && attributes->override_redirect &&
                           attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!popup || !x11.property(children[i], "WM_CLASS").toLower().contains("quillmoor"))
            continue;
        if (xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr)) {
            shown = QPoint(geometry->x, geometry->y);
            std::free(geometry);
        }
    }
    std::free(tree);
    return shown;
}

bool panelShown(const X11Connection &x11)
{
    return panelAt(x11).has_value();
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
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        m_items.append(service.startsWith(u'/') ? message().service() : service);
        emit StatusNotifierItemRegistered(m_items.last());
    }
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
    HelperProcess tray(QStringLiteral(QUILLMOOR_TRAY_HOST), {});
    ASSERT_FALSE(tray.waitForLine(QStringLiteral("ready"), 5000).isEmpty());
    QuillmoorHome home;
    std::unique_ptr<RunningQuillmoor> app = home.start({});
    const QStringList docked = tray.waitForLine(QStringLiteral("docked"), 10'000).split(u' ');
    ASSERT_EQ(docked.size(), 3) << app->readLog().toStdString();
    EXPECT_FALSE(panelShown(*x11));
    QTest::qWait(500);
    click(*x11, docked[1].toInt() + 12, docked[2].toInt() + 12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelShown(*x11); }, 5000))
        << app->readLog().toStdString();
    QTest::qWait(3500);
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
    QDBusConnection host = bus.connect(QStringLiteral("tray-host"));
    FakeWatcher watcher;
    ASSERT_TRUE(host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                    QDBusConnection::ExportAllSlots |
                                        QDBusConnection::ExportAllSignals |
                                        QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    QuillmoorHome home;
    home.useBus(bus.address());
    std::unique_ptr<RunningQuillmoor> app = home.start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items().isEmpty(); }, 10'000))
        << app->readLog().toStdString();
    EXPECT_EQ(watcher.items().size(), 1);
    EXPECT_FALSE(panelShown(*x11));

    // The item has no place on the screen: the panel opens at the pointer.
    movePointer(*x11, 300, 200);
    QTest::qWait(200);
    QDBusMessage activate = QDBusMessage::createMethodCall(
        watcher.items().first(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate.setArguments({300, 200});
    const QDBusMessage answer = host.call(activate, QDBus::Block, 5000);
    EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    std::optional<QPoint> at;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            at = panelAt(*x11);
            return at.has_value();
        },
        5000))
        << app->readLog().toStdString();
    EXPECT_EQ(at.value_or(QPoint()), QPoint(300, 200));
    QTest::qWait(3500);
    EXPECT_FALSE(app->readLog().contains(QStringLiteral("no tray"))) << app->log.toStdString();
    app->process->terminate();
    app->process->waitForFinished();
}

} // namespace

#include "TrayEndToEndTest.moc"

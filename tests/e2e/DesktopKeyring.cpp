/*
 * Runs a keyring daemon with only its secrets component on a given bus for end-to-end tests, and
 * stops it on destruction. The constructor connects to the bus and starts the daemon with its own
 * home and runtime folder. It then unlocks the keyring through standard input and waits until the
 * secrets service name is registered, recording the outcome in m_running. If the daemon fails to
 * start, construction returns before m_control is made.
 */
#include "e2e/DesktopKeyring.h"

#include "common/Eventually.h"
#include "common/TestBuild.h"

#include <QDBusConnectionInterface>
#include <QProcessEnvironment>

DesktopKeyring::DesktopKeyring(const QString &busAddress, const QString &home,
                               const QString &runtimeFolder)
    : m_bus(QDBusConnection::connectToBus(busAddress, QStringLiteral("desktop-keyring")))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    // No unlock prompt ever comes up on the test's display.
    environment.remove(QStringLiteral("DISPLAY"));
    // The XDG folder variables are removed so the daemon derives its folders from the given HOME
    // rather than from the test runner's.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                    QStringLiteral("--components=secrets")});
    if (!m_daemon.waitForStarted(TestBuild::scaledMs(5000)))
        return;
    // With --unlock, the daemon reads the password from standard input until that input closes,
    // which is why the channel is closed right after.
    m_daemon.write("private");
    m_daemon.closeWriteChannel();
    m_control = std::make_unique<KeyringControl>(m_bus);
    // eventually runs the event loop until the daemon has claimed the secrets name on this bus, or
    // until the scaled limit passes.
    m_running = eventually([&] {
        return m_bus.interface()
            ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
            .value();
    });
}

DesktopKeyring::~DesktopKeyring()
{
    // The control object is released first, while the daemon it talks to is still running.
    m_control.reset();
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    m_daemon.waitForFinished(TestBuild::scaledMs(5000));
}

/*
 * Runs a dbus-daemon child process for the lifetime of each PrivateBus and keeps the address it
 * prints, so tests can connect to that bus or pass the address to programs they start. An empty
 * address after construction means the daemon did not start or printed no line in time.
 */
#include "PrivateBus.h"

#include "common/Eventually.h"
#include "common/TestBuild.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

// The session bus's own configuration without its service folders.
const char *const busWithoutActivation = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus(Services services)
{
    QStringList arguments{QStringLiteral("--nofork"), QStringLiteral("--print-address=1")};
    // If the temporary file cannot be opened, OwnOnly falls back to the stock session
    // configuration. The flush makes the whole configuration reach the file before the daemon
    // reads it.
    if (services == Services::OwnOnly && m_config.open()) {
        m_config.write(busWithoutActivation);
        m_config.flush();
        arguments.append(QStringLiteral("--config-file=") + m_config.fileName());
    } else {
        arguments.append(QStringLiteral("--session"));
    }
    m_daemon.start(QStringLiteral("dbus-daemon"), arguments);
    if (!m_daemon.waitForStarted(TestBuild::scaledMs(5000)))
        return;
    // Waits for a whole line of output and gives up once a wait times out, so readLine may get
    // nothing and leave the address empty.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(TestBuild::scaledMs(5000))) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    m_daemon.terminate();
    m_daemon.waitForFinished(TestBuild::scaledMs(5000));
}

QDBusConnection PrivateBus::connect(const QString &name) const
{
    return QDBusConnection::connectToBus(m_address, name);
}

bool PrivateBus::roundTrip(const QDBusConnection &connection, const QString &service)
{
    // The watcher's finished signal fires on a reply or on an error such as an unknown service, so
    // both count as an answer.
    QDBusPendingCallWatcher echo(connection.asyncCall(QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"))));
    bool answered = false;
    QObject::connect(&echo, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
    return eventually([&answered] { return answered; }, 5000);
}

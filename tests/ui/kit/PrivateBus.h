#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

// A session bus of the test's own, so no test touches the user's desktop services. It
// stops with the object.
class PrivateBus
{
public:
    // Activated starts the desktop's services on demand, as a session does, the keyring
    // among them; OwnOnly has none but those the test's own programs register, so nothing
    // the test did not start (a keyring's password prompt) comes up on its display.
    enum class Services { Activated, OwnOnly };

    explicit PrivateBus(Services services = Services::Activated);
    ~PrivateBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    // What DBUS_SESSION_BUS_ADDRESS names it by, for programs the test starts.
    const QString &address() const { return m_address; }
    // A new connection of the given name to the bus.
    QDBusConnection connect(const QString &name) const;
    // Waits until a call over the connection to the service has its answer, or the service
    // is found missing. The service answers in turn, so every call the connection made to
    // it before has had its answer delivered too.
    static bool roundTrip(const QDBusConnection &connection, const QString &service);

private:
    QTemporaryFile m_config;
    QProcess m_daemon;
    QString m_address;
};

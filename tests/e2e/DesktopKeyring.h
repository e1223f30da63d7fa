#pragma once

#include "api/KeyringControl.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <memory>

// The desktop's GNOME Keyring on the test's session bus, its login collection unlocked with
// the password "private" as a login unlocks it, kept in the home given. It ends with the
// object, continued first if the test left it stopped.
class DesktopKeyring
{
public:
    DesktopKeyring(const QString &busAddress, const QString &home, const QString &runtimeFolder);
    ~DesktopKeyring();
    DesktopKeyring(const DesktopKeyring &) = delete;
    DesktopKeyring &operator=(const DesktopKeyring &) = delete;

    // Whether it serves on the bus; started with it.
    bool isRunning() const { return m_running; }
    KeyringControl &control() { return *m_control; }

private:
    QProcess m_daemon;
    QDBusConnection m_bus;
    std::unique_ptr<KeyringControl> m_control;
    bool m_running = false;
};

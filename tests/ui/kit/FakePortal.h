/*
 * Declares a QObject that a test exports on a bus as the portal's Settings interface at the given
 * service and path. Tests seed values directly or through change, clients call Read, and reads
 * tells how many lookups arrived.
 */
#pragma once

#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

// Stands in for the desktop portal's settings on a private bus.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    static constexpr const char *service = "org.freedesktop.portal.Desktop";
    static constexpr const char *path = "/org/freedesktop/portal/desktop";

    // Keyed "group/key". Seeding this directly emits no signal, while change does.
    QHash<QString, QVariant> values;
    // Counts every Read, including those answered with the not-found error.
    int reads = 0;

    void change(const QString &group, const QString &key, const QVariant &value);

public slots:
    QDBusVariant Read(const QString &group, const QString &key);

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

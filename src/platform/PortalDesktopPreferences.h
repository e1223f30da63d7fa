#pragma once

#include "platform/DesktopPreferences.h"

#include <QDBusConnection>

class QDBusError;
class QDBusPendingCallWatcher;
class QDBusVariant;

// The settings the desktop portal publishes: the colour scheme, and the animation
// switches of GNOME and KDE. Read once without blocking, then kept current from the
// portal's change signal. Without a portal there is no preference and motion is on.
class PortalDesktopPreferences final : public DesktopPreferences
{
    Q_OBJECT

public:
    explicit PortalDesktopPreferences(const QDBusConnection &bus, QObject *parent = nullptr);

    ColorScheme colorScheme() const override;
    bool reduceMotion() const override;

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &group, const QString &key);
    void apply(const QString &group, const QString &key, const QVariant &value);
    void noted(const QString &group, const QString &key, const QDBusError &error);

    QDBusConnection m_bus;
    ColorScheme m_colorScheme = ColorScheme::NoPreference;
    bool m_gnomeAnimations = true;
    double m_kdeAnimationFactor = 1;
    bool m_portalMissingNoted = false;
};

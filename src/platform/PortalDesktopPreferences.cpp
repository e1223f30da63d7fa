/*
 * Follows the desktop portal's settings for colour scheme and animations. The constructor
 * subscribes to SettingChanged and starts three asynchronous Read calls. Replies and signals both
 * pass through apply, which updates the stored values and emits a change signal only when the
 * derived value differs. Failed reads keep the defaults and are logged at debug level; a missing
 * portal is logged only once.
 */
#include "platform/PortalDesktopPreferences.h"

#include "platform/PlatformLog.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAnimationsKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeFactorKey = QStringLiteral("AnimationDurationFactor");

// The portal's Read wraps the value in one more variant than the signal does.
QVariant unwrapped(QVariant value)
{
    // Peels off nested QDBusVariant layers until a plain value remains, so the Read reply and the
    // signal reach apply in the same shape.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

ColorScheme schemeFrom(const QVariant &value)
{
    // 1 is dark and 2 is light; 0 and any unknown number count as no preference.
    switch (value.toUInt()) {
    case 1:
        return ColorScheme::Dark;
    case 2:
        return ColorScheme::Light;
    default:
        return ColorScheme::NoPreference;
    }
}

} // namespace

PortalDesktopPreferences::PortalDesktopPreferences(const QDBusConnection &bus, QObject *parent)
    : DesktopPreferences(parent)
    , m_bus(bus)
{
    // The slot's argument type must be known before the first connection matches it.
    qRegisterMetaType<QDBusVariant>();
    // The string-based connect needs the slot's exact signature. A failure only costs live
    // updates; the reads below still run.
    if (!m_bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"),
                       this, SLOT(settingChanged(QString, QString, QDBusVariant))))
        qCWarning(platformLog) << "desktop settings: cannot follow changes:"
                               << m_bus.lastError().message();
    read(appearanceGroup, colorSchemeKey);
    read(gnomeGroup, gnomeAnimationsKey);
    read(kdeGroup, kdeFactorKey);
}

ColorScheme PortalDesktopPreferences::colorScheme() const
{
    return m_colorScheme;
}

bool PortalDesktopPreferences::reduceMotion() const
{
    // Either desktop can ask for less motion: GNOME with animations off, or KDE with a factor of
    // exactly 0. A factor like 0.5 keeps motion on.
    return !m_gnomeAnimations || m_kdeAnimationFactor == 0;
}

void PortalDesktopPreferences::read(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group, key](QDBusPendingCallWatcher *finished) {
                // The watcher is owned by this object and removed once its reply is handled.
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (reply.isError()) {
                    noted(group, key, reply.error());
                    return;
                }
                apply(group, key, unwrapped(reply.value().variant()));
            });
}

// A desktop without the key keeps its default. Without a portal every read fails alike,
// which one line says.
void PortalDesktopPreferences::noted(const QString &group, const QString &key,
                                     const QDBusError &error)
{
    if (error.type() != QDBusError::ServiceUnknown) {
        qCDebug(platformLog) << "desktop settings:" << group << key << error.name();
        return;
    }
    // std::exchange returns the old flag, so only the first missing-portal error is logged.
    if (!std::exchange(m_portalMissingNoted, true))
        qCDebug(platformLog) << "desktop settings: no portal on the session bus, defaults kept";
}

void PortalDesktopPreferences::settingChanged(const QString &group, const QString &key,
                                              const QDBusVariant &value)
{
    apply(group, key, unwrapped(value.variant()));
}

void PortalDesktopPreferences::apply(const QString &group, const QString &key,
                                     const QVariant &value)
{
    if (group == appearanceGroup && key == colorSchemeKey) {
        const ColorScheme scheme = schemeFrom(value);
        // The same scheme again emits nothing.
        if (scheme == m_colorScheme)
            return;
        m_colorScheme = scheme;
        emit colorSchemeChanged();
        return;
    }
    // Compares the derived value before and after, so an unknown key, or one that changes nothing,
    // emits no signal.
    const bool before = reduceMotion();
    if (group == gnomeGroup && key == gnomeAnimationsKey)
        m_gnomeAnimations = value.toBool();
    else if (group == kdeGroup && key == kdeFactorKey)
        m_kdeAnimationFactor = value.toDouble();
    if (reduceMotion() != before)
        emit reduceMotionChanged();
}

#include "moc_PortalDesktopPreferences.cpp"

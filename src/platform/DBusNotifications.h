#pragma once

#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QHash>

#include <chrono>

// Notifications over org.freedesktop.Notifications. A service that answers
// GetCapabilities counts as permission. Bodies are escaped where the service reads markup. Only the
// service owner's signals about the ids we were given count. Without a service, after one warning,
// notices go to the fallback (the tray's own balloon) and a click on it counts for the last notice
// shown.
class DBusNotifications final : public Notifications
{
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static constexpr std::chrono::milliseconds callTimeout{5000};
    static constexpr std::chrono::milliseconds authorizedTimeout{1000};

    using Fallback = std::function<void(const Notice &notice)>;

    DBusNotifications(const QDBusConnection &bus, Fallback fallback, QObject *parent = nullptr);

    void authorize(Answer answer) override;
    void post(const Notice &notice, Answer answer) override;
    void isAuthorized(Answer answer) override;
    void requestNotifications(Answer answer) override;
    // The fallback's notice was clicked.
    void fallbackClicked();

private slots:
    void actionInvoked(uint id, const QString &action);

private:
    void serviceMissing(const QString &error);
    // Calls the bus itself, giving up at the deadline; the reply goes to done.
    void askBus(const QString &method, const QVariantList &arguments, QDeadlineTimer deadline,
                std::function<void(const QDBusMessage &reply)> done);

    QDBusConnection m_bus;
    Fallback m_fallback;
    bool m_missing = false;
    // The service draws markup in bodies, so text from elsewhere is escaped.
    bool m_markup = true;
    QHash<QString, uint> m_ids;
    QHash<uint, QString> m_keys;
    QString m_lastFallbackKey;
};

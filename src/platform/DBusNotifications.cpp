#include "platform/DBusNotifications.h"

#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

DBusNotifications::DBusNotifications(const QDBusConnection &bus, Fallback fallback, QObject *parent)
    : Notifications(parent)
    , m_bus(bus)
    , m_fallback(std::move(fallback))
{
    const QString interface = service;
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
}

void DBusNotifications::serviceMissing(const QString &error)
{
    if (!m_missing)
        qCWarning(platformLog, "no notification service (%s): notices go to the tray",
                  qPrintable(error));
    m_missing = true;
}

void DBusNotifications::authorize(Answer answer)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"));
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(callTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, answer = std::move(answer)] {
                watcher->deleteLater();
                const QDBusPendingReply<QStringList> reply = *watcher;
                if (reply.isError()) {
                    serviceMissing(reply.error().message());
                    answer(bool(m_fallback));
                    return;
                }
                m_missing = false;
                m_markup = reply.value().contains(QStringLiteral("body-markup"));
                answer(true);
            });
}

void DBusNotifications::post(const Notice &notice, Answer answer)
{
    if (m_missing) {
        if (!m_fallback) {
            answer(false);
            return;
        }
        m_lastFallbackKey = notice.key;
        m_fallback(notice);
        answer(true);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    call << QStringLiteral("Quillmoor") << m_ids.value(notice.key, 0u)
         << QStringLiteral("quillmoor") << notice.title
         << (m_markup ? notice.body.toHtmlEscaped() : notice.body)
         << QStringList{QStringLiteral("default"), QString()} << QVariantMap() << qint32(-1);
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(callTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, key = notice.key, answer = std::move(answer)] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    qCWarning(platformLog, "notification not shown: %s",
                              qPrintable(reply.error().message()));
                    answer(false);
                    return;
                }
                m_keys.remove(m_ids.value(key));
                m_ids.insert(key, reply.value());
                m_keys.insert(reply.value(), key);
                answer(true);
            });
}

void DBusNotifications::actionInvoked(uint id, const QString &action)
{
    const auto key = m_keys.constFind(id);
    if (key == m_keys.cend() || action != QStringLiteral("default"))
        return;
    emit activated(*key);
}

void DBusNotifications::fallbackClicked()
{
    if (!m_lastFallbackKey.isEmpty())
        emit activated(m_lastFallbackKey);
}

/*
 * Sends notices as asynchronous Notify calls on the session bus, and each result reaches the
 * caller through an Answer callback run by a QDBusPendingCallWatcher that then deletes itself.
 * authorize asks for GetCapabilities, which shows whether a service is present and whether it
 * draws markup. A failed probe sets m_missing, and from then on post sends notices to the fallback
 * until a later probe succeeds. m_ids and m_keys map each notice key to the id the service
 * returned and back, so a repeated key replaces its earlier notification and an ActionInvoked
 * signal can be traced to its key. isAuthorized and requestNotifications ask the bus daemon itself
 * through askBus.
 */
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
    // The notification interface has the same name as the service, so the bus name also serves as
    // the interface in the signal match.
    const QString interface = service;
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
}

void DBusNotifications::serviceMissing(const QString &error)
{
    // Warns only at the start of a run of failures; a successful GetCapabilities clears m_missing,
    // so losing the service again warns again.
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
                    // Without a service, permission depends on having a fallback: with one,
                    // notices still reach the user through the tray.
                    answer(bool(m_fallback));
                    return;
                }
                m_missing = false;
                // m_markup starts true, so bodies stay escaped until a service reports that it
                // lacks body-markup.
                m_markup = reply.value().contains(QStringLiteral("body-markup"));
                answer(true);
            });
}

void DBusNotifications::post(const Notice &notice, Answer answer)
{
    // Only a failed authorize sets m_missing, so post reaches the fallback only after such a call.
    if (m_missing) {
        if (!m_fallback) {
            answer(false);
            return;
        }
        // Kept so fallbackClicked can name the notice; each later fallback notice replaces it.
        m_lastFallbackKey = notice.key;
        m_fallback(notice);
        answer(true);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // Arguments follow Notify's order: app name, the id to replace (0 asks for a new notification,
    // while a known key's id replaces its own), icon, summary, body, actions as id/label pairs,
    // hints and expiry (-1 lets the server choose).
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
                // Removes the old id's reverse entry before recording the new one, so m_keys never
                // maps a stale id to the key. For example, key "sync" shown as id 7 and then
                // replaced as id 9 loses entry 7 and gains 9 → "sync".
                m_keys.remove(m_ids.value(key));
                m_ids.insert(key, reply.value());
                m_keys.insert(reply.value(), key);
                answer(true);
            });
}

void DBusNotifications::askBus(const QString &method, const QVariantList &arguments,
                               QDeadlineTimer deadline,
                               std::function<void(const QDBusMessage &reply)> done)
{
    const QString bus = QStringLiteral("org.freedesktop.DBus");
    QDBusMessage call =
        QDBusMessage::createMethodCall(bus, QStringLiteral("/org/freedesktop/DBus"), bus, method);
    call.setArguments(arguments);
    // The call gets whatever time is left of the shared deadline, but at least 1 ms, so an expired
    // deadline still gives a quick error reply instead of a zero or negative timeout.
    const int timeout = int(std::max<qint64>(1, deadline.remainingTime()));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, method, done = std::move(done)] {
                watcher->deleteLater();
                const QDBusMessage reply = watcher->reply();
                if (reply.type() == QDBusMessage::ErrorMessage)
                    qCDebug(platformLog, "%s on the session bus failed: %s", qPrintable(method),
                            qPrintable(reply.errorMessage()));
                // done also runs on error replies; each caller checks the message type itself.
                done(reply);
            });
}

void DBusNotifications::isAuthorized(Answer answer)
{
    // One deadline covers both bus calls, so the two together take at most authorizedTimeout.
    const QDeadlineTimer deadline(authorizedTimeout);
    askBus(QStringLiteral("NameHasOwner"), {service}, deadline,
           [this, deadline, answer = std::move(answer)](const QDBusMessage &owner) {
               if (owner.type() == QDBusMessage::ReplyMessage &&
                   owner.arguments().value(0).toBool()) {
                   answer(true);
                   return;
               }
               // Skips the second lookup once the first has used up the time.
               if (deadline.hasExpired()) {
                   answer(false);
                   return;
               }
               // A service that is not running but that the bus can activate also counts as
               // available.
               askBus(QStringLiteral("ListActivatableNames"), {}, deadline,
                      [answer](const QDBusMessage &names) {
                          answer(names.type() == QDBusMessage::ReplyMessage &&
                                 names.arguments().value(0).toStringList().contains(service));
                      });
           });
}

void DBusNotifications::requestNotifications(Answer answer)
{
    // Flags are 0. Any non-error reply, whether the service was already running or has just been
    // started, counts as granted.
    askBus(QStringLiteral("StartServiceByName"), {service, 0u},
           QDeadlineTimer(std::chrono::milliseconds(callTimeout)),
           [this, answer = std::move(answer)](const QDBusMessage &reply) {
               if (reply.type() != QDBusMessage::ErrorMessage) {
                   answer(true);
                   return;
               }
               qCInfo(platformLog, "the notification service could not be started: %s",
                      qPrintable(reply.errorMessage()));
               // The bus starts only services it has files for; one started otherwise counts.
               isAuthorized(answer);
           });
}

void DBusNotifications::actionInvoked(uint id, const QString &action)
{
    // Only ids returned by our own Notify calls are found here; other ids are ignored. Only
    // "default", the sole action posted, activates a notice.
    const auto key = m_keys.constFind(id);
    if (key == m_keys.cend() || action != QStringLiteral("default"))
        return;
    emit activated(*key);
}

void DBusNotifications::fallbackClicked()
{
    // Empty when no notice has gone to the fallback yet, so there is nothing to report.
    if (!m_lastFallbackKey.isEmpty())
        emit activated(m_lastFallbackKey);
}

#include "moc_DBusNotifications.cpp"

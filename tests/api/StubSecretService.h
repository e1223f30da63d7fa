#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QStringList>

#include <atomic>

// Owns the secret service's name on the bus and answers as a keyring that is there but
// refuses, in one of several ways. It answers from the event loop of the thread that made it,
// so callers that block on the keyring must do so on another thread.
class StubSecretService
{
public:
    enum class Form {
        // Every call, property reads too, gets an error at once.
        ErrorsEverything,
        // Property reads are answered (no collections); opening a session gets an error.
        RefusesSessions,
        // Property reads are answered; opening a session is never answered.
        HangsOnSessions,
        // Property reads are answered; the session's answer is of no use to a client.
        GarblesSessions,
    };

    // On a bus connection of its own: calls left queued for an earlier service of the
    // program's shared connection are not taken for its own.
    explicit StubSecretService(Form form)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName()))
        , m_object(form)
    {
        m_registered =
            m_bus.registerVirtualObject(QStringLiteral("/"), &m_object, QDBusConnection::SubPath) &&
            m_bus.registerService(QStringLiteral("org.freedesktop.secrets"));
    }

    // The bus is left without a secret service.
    ~StubSecretService()
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        m_bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    StubSecretService(const StubSecretService &) = delete;
    StubSecretService &operator=(const StubSecretService &) = delete;

    bool registered() const { return m_registered; }

    // The members called so far, in order ("Get", "GetAll", "OpenSession", …).
    QStringList calls() const { return m_object.calls(); }

private:
    static QString connectionName()
    {
        static std::atomic<int> made{0};
        return QStringLiteral("stub-secret-service-%1").arg(++made);
    }

    class Object : public QDBusVirtualObject
    {
    public:
        explicit Object(Form form)
            : m_form(form)
        {}

        QString introspect(const QString &) const override { return QString(); }

        bool handleMessage(const QDBusMessage &message, const QDBusConnection &bus) override
        {
            {
                const QMutexLocker lock(&m_mutex);
                m_calls.append(message.member());
            }
            if (message.type() != QDBusMessage::MethodCallMessage)
                return false;
            const bool propertyRead =
                message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
                message.member().startsWith(QLatin1String("Get"));
            const bool session = message.member() == QLatin1String("OpenSession");
            if (m_form != Form::ErrorsEverything && propertyRead)
                bus.send(message.createReply(properties(message)));
            else if (m_form == Form::HangsOnSessions && session)
                return true;
            else if (m_form == Form::GarblesSessions && session)
                bus.send(message.createReply(
                    {QVariant::fromValue(QDBusVariant(QStringLiteral("garbled"))),
                     QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))}));
            else
                bus.send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                             QStringLiteral("refused")));
            return true;
        }

        QStringList calls() const
        {
            const QMutexLocker lock(&m_mutex);
            return m_calls;
        }

    private:
        // No collections: the service is there and holds nothing it shows.
        static QVariant properties(const QDBusMessage &message)
        {
            const QVariant none = QVariant::fromValue(QList<QDBusObjectPath>());
            if (message.member() == QLatin1String("GetAll"))
                return QVariantMap{{QStringLiteral("Collections"), none}};
            return QVariant::fromValue(QDBusVariant(none));
        }

        Form m_form;
        mutable QMutex m_mutex;
        QStringList m_calls;
    };

    QDBusConnection m_bus;
    Object m_object;
    bool m_registered = false;
};

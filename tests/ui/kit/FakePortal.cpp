/*
 * Keeps the fake portal's settings in a hash keyed by group and key joined with a slash. change
 * stores a value and emits SettingChanged, and Read counts each call before it answers with the
 * stored value or a not-found error reply.
 */
#include "FakePortal.h"

void FakePortal::change(const QString &group, const QString &key, const QVariant &value)
{
    values.insert(group + u'/' + key, value);
    emit SettingChanged(group, key, QDBusVariant(value));
}

QDBusVariant FakePortal::Read(const QString &group, const QString &key)
{
    ++reads;
    // Looks up the same "group/key" form that change writes, so group "a" and key "b" meet at
    // "a/b".
    const auto found = values.constFind(group + u'/' + key);
    if (found == values.constEnd()) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("no such setting"));
        // Once sendErrorReply has run, the D-Bus caller gets the error and this empty return value
        // is ignored.
        return {};
    }
    // The portal answers a variant inside a variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
}

#include "moc_FakePortal.cpp"

/*
 * Gives the installation a stable identifier kept in QSettings. A new one is created and stored
 * when the stored value is absent or malformed.
 */
#include "api/DeviceID.h"

#include <QRegularExpression>
#include <QSettings>
#include <QUuid>

namespace DeviceID {

QString resolve(QSettings &settings)
{
    static const QRegularExpression uuidForm(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    const QVariant stored = settings.value(defaultsKey);
    // Only a string in the 8-4-4-4-12 hex form is kept. A braced form or a value of another type
    // is replaced by a fresh identifier.
    if (stored.typeId() == QMetaType::QString && uuidForm.match(stored.toString()).hasMatch())
        return stored.toString();
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    settings.setValue(defaultsKey, fresh);
    return fresh;
}

QString current()
{
    // The lambda runs once per process, so a later change to the stored value is not seen.
    static const QString identifier = [] {
        QSettings settings;
        return resolve(settings);
    }();
    return identifier;
}

} // namespace DeviceID

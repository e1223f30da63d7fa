/*
 * Builds the real environment for the current user and resolves where settings live. One Secret
 * Service backend is shared by every environment that forThisUser makes in this process.
 */
#include "api/ClientEnvironment.h"

#include "api/DeviceID.h"
#include "api/SecretServiceBackend.h"

#include <QSettings>
#include <QStandardPaths>

ClientEnvironment ClientEnvironment::forThisUser()
{
    static const auto secretService = std::make_shared<SecretServiceBackend>();
    return {
        .secrets = secretService,
        .dataFolder = userDataFolder(),
        .deviceID = DeviceID::current(),
        .settingsFile = QSettings().fileName(),
    };
}

QString ClientEnvironment::settingsPath() const
{
    // An empty settingsFile falls back to session.ini in the data folder.
    return settingsFile.isEmpty() ? dataFolder + QStringLiteral("/session.ini") : settingsFile;
}

QString ClientEnvironment::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Clip");
}

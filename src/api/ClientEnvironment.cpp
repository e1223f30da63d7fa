#include "api/ClientEnvironment.h"

#include "api/DeviceID.h"
#include "api/SecretServiceBackend.h"

#include <QStandardPaths>

ClientEnvironment ClientEnvironment::forThisUser()
{
    static const auto secretService = std::make_shared<SecretServiceBackend>();
    return {
        .secrets = secretService,
        .dataFolder = userDataFolder(),
        .deviceID = DeviceID::current(),
    };
}

QString ClientEnvironment::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Clip");
}

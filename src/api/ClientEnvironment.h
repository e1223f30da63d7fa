#pragma once

#include "api/CallLimits.h"
#include "api/SecretBackend.h"

#include <QString>

#include <memory>

// What a server client takes from its surroundings: where tokens are kept, the folder of the
// fallback token file, the installation's identifier and the limits of its calls. Tests give
// each client its own, so that they never touch the user's keyring or data and two clients
// keep separate tokens.
struct ClientEnvironment
{
    std::shared_ptr<SecretBackend> secrets;
    QString dataFolder;
    QString deviceID;
    CallLimits limits;

    // The desktop's Secret Service, the "Clip" folder of the user's data folder (where the
    // library lives), and the identifier from the user defaults.
    static ClientEnvironment forThisUser();
    static QString userDataFolder();
};

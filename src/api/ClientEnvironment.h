#pragma once

#include "api/CallLimits.h"
#include "api/SecretBackend.h"

#include <QString>

#include <memory>

// What a server client takes from its surroundings: where tokens are kept, the folder of the
// fallback token file, the installation's identifier, the limits of its calls and the
// settings file where the token store notes a keyring item that is to go. Tests give each
// client its own, so that they never touch the user's keyring or data and two clients keep
// separate tokens.
struct ClientEnvironment
{
    std::shared_ptr<SecretBackend> secrets;
    QString dataFolder;
    QString deviceID;
    CallLimits limits;
    // Empty: a file of its own in the data folder.
    QString settingsFile;

    // The desktop's Secret Service, the "Clip" folder of the user's data folder (where the
    // library lives), the identifier from the user defaults and the user's settings file.
    static ClientEnvironment forThisUser();
    static QString userDataFolder();

    QString settingsPath() const;
};

#pragma once

#include "api/ClientEnvironment.h"
#include "common/Eventually.h"
#include "server/ServerProcess.h"

#include <QFuture>
#include <QString>

#include <optional>

// Accounts on the loopback server, made as the user makes them elsewhere: on the phone, or
// on this computer on an earlier day.

// Waits for the call's answer: true when it came and was no failure.
template<typename T> bool answered(QFuture<T> future)
{
    if (!eventually([&] { return future.isFinished(); }))
        return false;
    try {
        future.waitForFinished();
    } catch (...) {
        return false;
    }
    return true;
}

// The newest sign-in code the server mailed to the address.
QString mailedCode(const ServerProcess &server, const QString &address);

// The address the session kept as the environment keeps it is signed in to; none while
// there is no session or it is anonymous.
std::optional<QString> signedInEmail(const ServerProcess &server,
                                     const ClientEnvironment &environment);

// Signs in to the address by a mailed code, keeping the session as the environment keeps
// it: in its secrets, or in its data folder when they refuse it.
bool signInByEmail(const ServerProcess &server, const ClientEnvironment &environment,
                   const QString &address);

#pragma once

#include "api/ClientEnvironment.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ServerOperations;
class SyncEngine;
class SyncState;

// What the sign-in screens take from the shell: the server to ask for its browser
// providers, and the way out to the browser and back (the shell's URL router).
struct SignInEnvironment
{
    // None without a configured server: no browser buttons are offered then.
    std::optional<QUrl> apiBase;
    ClientEnvironment client;
    // Opens the page in the browser and gives the callback address; a newer call, or
    // cancel, ends the one still waiting with a cancelled future.
    std::function<QFuture<QString>(const QUrl &page)> openInBrowser;
    std::function<void()> cancelInBrowser;
};

// The parts of the library model that sign in: the engine asks the server, the account
// operations mail a code, the sync state holds the account. The model outlives the screens.
struct SignInParts
{
    // None without a configured server.
    SyncEngine *sync = nullptr;
    ServerOperations &server;
    SyncState &syncState;
};

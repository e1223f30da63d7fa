#pragma once

#include "server/articles/FetchSlots.h"
#include "server/net/HttpListener.h"
#include "server/sync/StorageGuard.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

// How the server is started (quillmoor-server --help lists the switches).
struct ServerOptions
{
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;
    QString dataFolder;
    QString mailOutbox;      // empty: e-mail codes cannot be sent
    QString appleTokensFile; // empty: Sign in with Apple answers 503
    QString catalogueFile;   // empty: no skill repositories are known
    QString publicUrl;       // empty: http:// and the bound address
    bool devProvider = false;
    bool fetchAllowLoopback = false;
    int filerDelayMs = 0;
    int pageSize = 500;
    int codeSendsPerWindow = 5;
    // Anonymous sign-ins one address may make a minute, in a burst or spread out.
    int anonymousSignInsPerMinute = 60;
    HttpListener::Limits transport;
    StorageGuard::Limits storage;
    FetchSlots::Limits fetchSlots;

    // Nothing, with the reason in error, when the arguments are unusable.
    static std::optional<ServerOptions> parse(const QStringList &arguments, QString *error);
};

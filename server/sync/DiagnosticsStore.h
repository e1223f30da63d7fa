#pragma once

#include "server/core/ServerClock.h"
#include "server/sync/StorageGuard.h"

#include <QString>

#include <memory>
#include <optional>

// Crash diagnostics that devices upload, one file per payload in a folder per account,
// readable by the server's user only. They go with their account, and count in what it
// stores.
class DiagnosticsStore
{
public:
    DiagnosticsStore(QString folder, ServerClock clock, std::shared_ptr<Database> database,
                     const StorageGuard &storage);

    // Fits once the payload is kept, or why it was not; nothing when it could not be written.
    std::optional<StorageGuard::Verdict> store(const QString &account, const QByteArray &payload);
    void moveAll(const QString &from, const QString &to);
    void eraseAll(const QString &account);

private:
    QString folderOf(const QString &account) const;

    bool write(const QString &account, const QByteArray &payload);

    QString m_folder;
    ServerClock m_clock;
    std::shared_ptr<Database> m_database;
    const StorageGuard &m_storage;
};

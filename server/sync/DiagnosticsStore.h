#pragma once

#include "server/core/ServerClock.h"

#include <QString>

// Crash diagnostics that devices upload, one file per payload in a folder per account,
// readable by the server's user only. They go with their account.
class DiagnosticsStore
{
public:
    DiagnosticsStore(QString folder, ServerClock clock);

    bool store(const QString &account, const QByteArray &payload);
    void moveAll(const QString &from, const QString &to);
    void eraseAll(const QString &account);

private:
    QString folderOf(const QString &account) const;

    QString m_folder;
    ServerClock m_clock;
};

#pragma once

#include "api/APIClient.h"
#include "sync/KeyringWait.h"
#include "sync/SyncHold.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class SyncEngine;

// The account and the sync state the screens show, once sync has started: the account as
// the engine learns it, and everything again as each pass ends. Main thread only.
class SyncState : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds syncInterval{60};

    using InstallsMirror = std::function<void(const QList<InstallRequest> &)>;

    // sync may be null: then nothing starts and nothing is copied.
    SyncState(SyncEngine *sync, InstallsMirror installs, QObject *parent = nullptr);

    const std::optional<AccountInfo> &account() const { return m_account; }
    void setAccount(const std::optional<AccountInfo> &account);
    const std::optional<QString> &syncError() const { return m_syncError; }
    // The last pass found the session token in a keyring that is locked or not answering;
    // sync waits for it. Changes with the sync error.
    KeyringWait keyringWait() const { return m_keyringWait; }
    // Why the library stays on this device, off the server, until the user signs in or out.
    SyncHold hold() const { return m_hold; }

    // Runs the engine over the images folder and starts following its state. Also makes
    // the shared crash reporter upload through the server.
    void start(const QString &imagesFolder, const std::optional<APIClient> &client);

signals:
    void accountChanged();
    void syncErrorChanged();
    void holdChanged();

private:
    void copyEngineState();
    void setSyncError(const std::optional<QString> &error, KeyringWait keyring);
    void setHold(SyncHold hold);

    SyncEngine *m_sync;
    InstallsMirror m_installs;
    std::optional<AccountInfo> m_account;
    std::optional<QString> m_syncError;
    KeyringWait m_keyringWait = KeyringWait::None;
    SyncHold m_hold = SyncHold::None;
};

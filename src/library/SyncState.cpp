/*
 * Copies the sync engine's account, hold, error, keyring wait and pending installs into properties
 * the screens read. start connects to the engine once: accountChanged copies hold and account, and
 * passFinished copies everything and hands the pending installs to the mirror callback.
 * setSyncError signals once for both of its fields, and only when one of them changed.
 */
#include "library/SyncState.h"

#include "base/CrashReporter.h"
#include "library/Assign.h"
#include "sync/SyncEngine.h"

SyncState::SyncState(SyncEngine *sync, InstallsMirror installs, QObject *parent)
    : QObject(parent)
    , m_sync(sync)
    , m_installs(std::move(installs))
{}

void SyncState::start(const QString &imagesFolder, const std::optional<APIClient> &client)
{
    // Without an engine nothing is connected, so every property keeps its default.
    if (!m_sync)
        return;
    if (client) {
        // A failed upload reports nothing back.
        CrashReporter::shared().setUpload(
            [client = *client](const QByteArray &report) { client.uploadDiagnostic(report); });
    }
    // A hold comes with the account it ends.
    connect(m_sync, &SyncEngine::accountChanged, this, [this] {
        // Hold is set before account, so a screen reacting to accountChanged already sees the new
        // hold.
        setHold(m_sync->hold());
        setAccount(m_sync->account());
    });
    // The error and the install requests change only in a pass.
    connect(m_sync, &SyncEngine::passFinished, this, &SyncState::copyEngineState);
    m_sync->setMediaDirectory(imagesFolder);
    m_sync->run(syncInterval);
}

void SyncState::copyEngineState()
{
    setHold(m_sync->hold());
    setAccount(m_sync->account());
    setSyncError(m_sync->lastError(), m_sync->keyringWait());
    m_installs(m_sync->pendingInstalls());
}

void SyncState::setAccount(const std::optional<AccountInfo> &account)
{
    assign(this, m_account, account, &SyncState::accountChanged);
}

void SyncState::setSyncError(const std::optional<QString> &error, KeyringWait keyring)
{
    // Compared before assigning, so a change in the keyring wait alone also signals.
    const bool changed = m_syncError != error || m_keyringWait != keyring;
    m_syncError = error;
    m_keyringWait = keyring;
    if (changed)
        emit syncErrorChanged();
}

void SyncState::setHold(SyncHold hold)
{
    assign(this, m_hold, hold, &SyncState::holdChanged);
}

#include "moc_SyncState.cpp"

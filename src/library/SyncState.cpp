#include "library/SyncState.h"

#include "clips/CrashReporter.h"
#include "clips/Log.h"
#include "library/Assign.h"
#include "sync/SyncEngine.h"

#include <QPointer>

SyncState::SyncState(SyncEngine *sync, std::shared_ptr<Clock> clock, InstallsMirror installs,
                     QObject *parent)
    : QObject(parent)
    , m_sync(sync)
    , m_clock(std::move(clock))
    , m_installs(std::move(installs))
{}

void SyncState::start(const QString &imagesFolder, const std::optional<APIClient> &client)
{
    if (!m_sync)
        return;
    if (client) {
        // A failed upload reports nothing back.
        CrashReporter::shared().setUpload(
            [client = *client](const QByteArray &report) { client.uploadDiagnostic(report); });
    }
    connect(m_sync, &SyncEngine::accountChanged, this, [this] { setAccount(m_sync->account()); });
    m_sync->setMediaDirectory(imagesFolder);
    m_sync->run(syncInterval);
    mirror();
}

Task<void> SyncState::mirror()
{
    const QPointer<SyncState> self(this);
    const std::shared_ptr<Clock> clock = m_clock;
    for (;;) {
        try {
            co_await clock->sleep(mirrorInterval);
        } catch (const std::exception &error) {
            qCWarning(Log::sync, "state copy wait failed: %s", error.what());
        }
        if (!self)
            co_return;
        setAccount(m_sync->account());
        setSyncError(m_sync->lastError());
        m_installs(m_sync->pendingInstalls());
    }
}

void SyncState::setAccount(const std::optional<AccountInfo> &account)
{
    assign(this, m_account, account, &SyncState::accountChanged);
}

void SyncState::setSyncError(const std::optional<QString> &error)
{
    assign(this, m_syncError, error, &SyncState::syncErrorChanged);
}

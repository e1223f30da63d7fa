/*
 * Tracks the pending install requests and answers each to the server. Declining answers at once;
 * accepting removes the request, sets the install sheet's repository and defers the answer until
 * sheetClosed reports whether the sheet finished. Each setter emits its change signal only when
 * the value differs.
 */
#include "library/InstallRequests.h"

#include "base/Log.h"
#include "library/Assign.h"

InstallRequests::InstallRequests(ServerAccess server, QObject *parent)
    : QObject(parent)
    , m_server(std::move(server))
{}

void InstallRequests::resolve(const InstallRequest &request, bool install)
{
    // Callers pick the request out of the list that is replaced below.
    const InstallRequest resolved = request;
    // Every request with that identifier is dropped before the answer is decided.
    QList<InstallRequest> remaining = m_requests;
    remaining.removeIf([&](const InstallRequest &other) { return other.id == resolved.id; });
    setRequests(remaining);
    if (install) {
        setTarget(SkillRepoRef{resolved.owner, resolved.repo});
        // The identifier is kept so that sheetClosed can send the deferred answer.
        setTargetRequest(resolved.id);
        return;
    }
    answer(resolved.id, false);
}

void InstallRequests::sheetClosed(bool finished)
{
    // With no accepted request waiting, closing the sheet sends nothing.
    if (m_targetRequest)
        answer(*m_targetRequest, finished);
    setTargetRequest(std::nullopt);
}

Task<void> InstallRequests::answer(QString id, bool installed)
{
    const std::optional<APIClient> client = m_server();
    // Without a server client the answer is not sent and is not kept for later.
    if (!client)
        co_return;
    try {
        co_await client->resolveInstall(id, installed);
    } catch (const std::exception &error) {
        qCWarning(Log::sync, "install answer failed: %s", error.what());
    }
}

void InstallRequests::setRequests(const QList<InstallRequest> &requests)
{
    assign(this, m_requests, requests, &InstallRequests::requestsChanged);
}

void InstallRequests::setTarget(const std::optional<SkillRepoRef> &target)
{
    assign(this, m_target, target, &InstallRequests::targetChanged);
}

void InstallRequests::setTargetRequest(const std::optional<QString> &id)
{
    assign(this, m_targetRequest, id, &InstallRequests::targetRequestChanged);
}

void InstallRequests::setSkillUpdates(const QList<SkillUpdate> &updates)
{
    assign(this, m_skillUpdates, updates, &InstallRequests::skillUpdatesChanged);
}

#include "moc_InstallRequests.cpp"

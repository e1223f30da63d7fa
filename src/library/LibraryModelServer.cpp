/*
 * Connects the library model to the sync engine and to the account's server client: starting sync,
 * mirroring the engine's state, the account, site rules, install requests and search by meaning.
 * Most server calls are coroutines that check a QPointer after each await, and they touch members
 * only while the model still exists. Local lists are changed at once, before the server call.
 * Errors from these calls are swallowed, and site rules are reloaded after each change on the
 * server.
 */
#include "api/SyncError.h"
#include "api/WireClip.h"
#include "clips/CrashReporter.h"
#include "library/LibraryModel.h"
#include "store/ParsedQuery.h"
#include "sync/SyncEngine.h"

#include <QPointer>
#include <QSet>

void LibraryModel::startSync()
{
    // Pending image text is read even when there is no sync engine.
    readPendingImageText();
    if (!m_sync)
        return;
    if (const std::optional<APIClient> client = api()) {
        // A failed upload reports nothing back.
        CrashReporter::shared().setUpload(
            [client = *client](const QByteArray &report) { client.uploadDiagnostic(report); });
    }
    m_sync->setMediaDirectory(m_images.path());
    m_sync->run(syncInterval);
    mirrorEngine();
}

// Ends with the model, which its waits are bound to.
Task<void> LibraryModel::mirrorEngine()
{
    for (;;) {
        // Copies the engine's account, error and install requests into the model once per
        // interval, so the model can lag the engine by up to one interval.
        co_await m_environment.clock->sleep(mirrorInterval);
        setAccount(m_sync->account());
        setSyncError(m_sync->lastError());
        setInstallRequests(m_sync->pendingInstalls());
    }
}

Task<void> LibraryModel::signOut()
{
    if (!m_sync)
        co_return;
    const QPointer<LibraryModel> self(this);
    co_await m_sync->signOut();
    if (self)
        setAccount(std::nullopt);
}

Task<void> LibraryModel::deleteAccount()
{
    // With no engine the caller gets an error, unlike signOut, which returns quietly.
    if (!m_sync)
        throw SyncError::noToken();
    const QPointer<LibraryModel> self(this);
    co_await m_sync->deleteAccount();
    if (!self)
        co_return;
    // Local images and the account are dropped only after the server deletion succeeds; a deletion
    // that throws leaves both.
    m_images.removeAll();
    setAccount(std::nullopt);
    refresh();
}

Task<void> LibraryModel::sendCode(QString email)
{
    if (!m_sync)
        co_return;
    co_await m_sync->ensureSessionPublic();
    // The client is taken after the session step has been awaited.
    if (const std::optional<APIClient> client = api())
        co_await client->sendCode(email);
}

Task<void> LibraryModel::loadSiteRules()
{
    const std::optional<APIClient> client = api();
    // Without a client or a signed-in account, the rules are not fetched and stay as they were.
    if (!client || !m_account)
        co_return;
    const QPointer<LibraryModel> self(this);
    try {
        const QList<SiteRule> rules = co_await client->siteRules();
        if (self)
            setSiteRules(rules);
    } catch (const std::exception &) {
        // The list stays as it was; the settings section shows what it has.
    }
}

void LibraryModel::deleteSiteRule(const SiteRule &rule)
{
    QList<SiteRule> kept = m_siteRules;
    // The rule leaves the list at once. The reload in deleteSiteRuleOnServer brings it back if the
    // server still has it.
    kept.removeIf([&](const SiteRule &candidate) { return candidate.site == rule.site; });
    setSiteRules(kept);
    deleteSiteRuleOnServer(rule.site);
}

Task<void> LibraryModel::deleteSiteRuleOnServer(QString site)
{
    if (const std::optional<APIClient> client = api()) {
        try {
            co_await client->deleteSiteRule(site);
        } catch (const std::exception &) {
        }
    }
    co_await loadSiteRules();
}

void LibraryModel::undoSiteRule(const Clip &clip)
{
    undoSiteRuleOnServer(clip.id);
}

Task<void> LibraryModel::undoSiteRuleOnServer(QUuid clipID)
{
    if (const std::optional<APIClient> client = api()) {
        try {
            co_await client->undoSiteRule(clipID);
        } catch (const std::exception &) {
        }
    }
    // The server files the clip again; pull that soon.
    nudge();
    co_await loadSiteRules();
}

void LibraryModel::resolve(const InstallRequest &request, bool install)
{
    QList<InstallRequest> remaining = m_installRequests;
    // Every request with the same id is removed, so duplicates go together.
    remaining.removeIf([&](const InstallRequest &other) { return other.id == request.id; });
    setInstallRequests(remaining);
    // Installing defers the answer: the request id is held until the install sheet closes, and
    // installSheetClosed then answers true.
    if (install) {
        setInstallTarget(SkillRepoRef{request.owner, request.repo});
        setInstallTargetRequest(request.id);
        return;
    }
    answerInstall(request.id, false);
}

void LibraryModel::installSheetClosed()
{
    if (m_installTargetRequest)
        answerInstall(*m_installTargetRequest, true);
    setInstallTargetRequest(std::nullopt);
    if (onInstallSheetClosed)
        onInstallSheetClosed();
}

Task<void> LibraryModel::answerInstall(QString id, bool installed)
{
    const std::optional<APIClient> client = api();
    if (!client)
        co_return;
    try {
        co_await client->resolveInstall(id, installed);
    } catch (const std::exception &) {
    }
}

void LibraryModel::scheduleSemanticSearch()
{
    // Each call takes a new number, and searchByMeaning drops its result if a newer number has
    // been taken by then. For example, typing "abc" and then "abcd" within the delay gives
    // searches 1 and 2, and only search 2 sets related.
    const quint64 search = ++m_search;
    const QString text = ParsedQuery::parse(m_filter.query).text.trimmed();
    // Text shorter than three characters, or no API base, clears related at once and still
    // outdates any pending search.
    if (text.size() < 3 || !m_apiBase) {
        setRelated({});
        return;
    }
    searchByMeaning(text, search);
}

Task<void> LibraryModel::searchByMeaning(QString text, quint64 search)
{
    const QPointer<LibraryModel> self(this);
    try {
        co_await m_environment.clock->sleep(searchDelay);
    } catch (const std::exception &) {
    }
    // Typing on within the delay replaced this search.
    if (!self || m_search != search)
        co_return;
    QList<SearchHit> hits;
    try {
        hits = co_await api()->search(text, relatedLimit);
    } catch (const std::exception &) {
        if (self && m_search == search)
            setRelated({});
        co_return;
    }
    if (!self || m_search != search)
        co_return;
    QSet<QUuid> listed;
    // Hits the list already shows are left out of related.
    for (const Clip &clip : m_clips)
        listed.insert(clip.id);
    QList<Clip> related;
    for (const SearchHit &hit : hits) {
        const std::optional<Clip> clip = hit.clip.toClip();
        if (clip && !listed.contains(clip->id))
            related.append(*clip);
    }
    setRelated(related);
}

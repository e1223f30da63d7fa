/*
 * Keeps the account's site filing rules in step with the server. Loading replaces the list, a
 * removal drops the rule locally at once and then asks the server, and undoing a clip's rule asks
 * the server and wakes sync. Each removal and undo ends with a reload, and the change signal fires
 * only when the list's contents differ.
 */
#include "library/FilingRules.h"

#include "base/Log.h"
#include "library/Assign.h"

FilingRules::FilingRules(ServerAccess server, std::function<bool()> signedIn,
                         std::function<void()> nudge, QObject *parent)
    : QObject(parent)
    , m_server(std::move(server))
    , m_signedIn(std::move(signedIn))
    , m_nudge(std::move(nudge))
{}

Task<void> FilingRules::load()
{
    const std::optional<APIClient> client = m_server();
    // Without a client or a signed-in account nothing is asked and the list stays as it was.
    if (!client || !m_signedIn())
        co_return;
    try {
        const QList<SiteRule> rules = co_await client->siteRules();
        setSiteRules(rules);
    } catch (const std::exception &error) {
        // The list stays as it was; the settings section shows what it has.
        qCWarning(Log::sync, "filing rules failed: %s", error.what());
    }
}

void FilingRules::deleteRule(const SiteRule &rule)
{
    QList<SiteRule> kept = m_siteRules;
    // Every rule for the same site goes, not only the one passed.
    kept.removeIf([&](const SiteRule &candidate) { return candidate.site == rule.site; });
    setSiteRules(kept);
    deleteOnServer(rule.site);
}

Task<void> FilingRules::deleteOnServer(QString site)
{
    // Without a client the server is not asked, but the reload below still runs.
    if (const std::optional<APIClient> client = m_server()) {
        try {
            co_await client->deleteSiteRule(site);
        } catch (const std::exception &error) {
            qCWarning(Log::sync, "filing rule removal failed: %s", error.what());
        }
    }
    // The list shows the server's state again.
    co_await load();
}

void FilingRules::undoRule(const Clip &clip)
{
    undoOnServer(clip.id);
}

Task<void> FilingRules::undoOnServer(QUuid clipID)
{
    if (const std::optional<APIClient> client = m_server()) {
        try {
            co_await client->undoSiteRule(clipID);
        } catch (const std::exception &error) {
            qCWarning(Log::sync, "filing rule undo failed: %s", error.what());
        }
    }
    // The server files the clip again; pull that soon.
    m_nudge();
    co_await load();
}

void FilingRules::setSiteRules(const QList<SiteRule> &rules)
{
    assign(this, m_siteRules, rules, &FilingRules::siteRulesChanged);
}

#include "moc_FilingRules.cpp"

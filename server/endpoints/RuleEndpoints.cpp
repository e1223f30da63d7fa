/*
 * Lists, deletes and undoes the filing rules learned for the signed-in account. Undo also
 * reschedules filing and tells the change hub, but only when the undo found the clip.
 */
#include "server/endpoints/RuleEndpoints.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/core/ListAnswer.h"
#include "server/core/Routes.h"
#include "server/filing/FilingService.h"
#include "server/sync/ClipJson.h"

using HttpReply::Failure;
using HttpReply::Status;

RuleEndpoints::RuleEndpoints(const BearerAuth &auth, RuleBook &rules, FilingService &filing,
                             ChangeHub &hub)
    : m_auth(auth)
    , m_rules(rules)
    , m_filing(filing)
    , m_hub(hub)
{}

void RuleEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::rules, [this](const HttpRequest &request) { return list(request); });
    router.add(Routes::deleteRule, [this](const HttpRequest &request) { return remove(request); });
    router.add(Routes::undoRule, [this](const HttpRequest &request) { return undo(request); });
}

HttpAnswer RuleEndpoints::list(const HttpRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    ListAnswer rules(request, QLatin1StringView("rules"));
    for (const SiteRuleRecord &rule : m_rules.rules(account.id)) {
        rules.append(
            QJsonObject{{QStringLiteral("site"), rule.site},
                        {QStringLiteral("collection"), rule.collection},
                        {QStringLiteral("createdAt"), ClipJson::dateText(rule.createdAt)}});
    }
    return std::move(rules).finish();
}

HttpAnswer RuleEndpoints::remove(const HttpRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    // A rule is named by its site, taken as given without a form check; the store's result goes
    // straight to ok.
    const QString site = HttpReply::requiredText(HttpReply::objectBody(request, Routes::deleteRule),
                                                 QStringLiteral("site"));
    return HttpReply::ok(m_rules.remove(account.id, site));
}

HttpAnswer RuleEndpoints::undo(const HttpRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QString clipId = HttpReply::requiredText(HttpReply::objectBody(request, Routes::undoRule),
                                                   QStringLiteral("clipId"));
    // The clip id must be a UUID and is lowercased before the rule book sees it.
    if (!HttpReply::isUuidText(clipId))
        throw Failure(Status::BadRequest, QStringLiteral("\"clipId\" must be a UUID"));
    const RuleBook::Undo undo = m_rules.undo(account.id, clipId.toLower());
    // Filing is rescheduled and the hub told only when the clip was found, while the answer
    // reports whether a rule was removed. A removed rule with a missing clip therefore answers
    // true but notifies nobody.
    if (undo.clipFound) {
        m_filing.schedule(account.id);
        m_hub.changed(account.id);
    }
    return HttpReply::ok(undo.ruleRemoved);
}

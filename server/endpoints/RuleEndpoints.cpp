#include "server/endpoints/RuleEndpoints.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "server/filing/FilingService.h"
#include "server/sync/ClipJson.h"

#include <QJsonArray>

using HttpReply::Failure;
using HttpReply::Status;

RuleEndpoints::RuleEndpoints(const BearerAuth &auth, RuleBook &rules, FilingService &filing,
                             ChangeHub &hub)
    : m_auth(auth)
    , m_rules(rules)
    , m_filing(filing)
    , m_hub(hub)
{}

void RuleEndpoints::addRoutes(QHttpServer &server)
{
    server.route(Routes::rules.path, Routes::rules.method,
                 [this](const QHttpServerRequest &request) {
                     return HttpReply::guard([&] { return list(request); });
                 });
    server.route(Routes::deleteRule.path, Routes::deleteRule.method,
                 [this](const QHttpServerRequest &request) {
                     return HttpReply::guard([&] { return remove(request); });
                 });
    server.route(Routes::undoRule.path, Routes::undoRule.method,
                 [this](const QHttpServerRequest &request) {
                     return HttpReply::guard([&] { return undo(request); });
                 });
}

QHttpServerResponse RuleEndpoints::list(const QHttpServerRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    QJsonArray rules;
    for (const SiteRuleRecord &rule : m_rules.rules(account.id)) {
        rules.append(
            QJsonObject{{QStringLiteral("site"), rule.site},
                        {QStringLiteral("collection"), rule.collection},
                        {QStringLiteral("createdAt"), ClipJson::dateText(rule.createdAt)}});
    }
    return HttpReply::json({{QStringLiteral("rules"), rules}});
}

QHttpServerResponse RuleEndpoints::remove(const QHttpServerRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QString site = HttpReply::requiredText(HttpReply::objectBody(request, Routes::deleteRule),
                                                 QStringLiteral("site"));
    return HttpReply::ok(m_rules.remove(account.id, site));
}

QHttpServerResponse RuleEndpoints::undo(const QHttpServerRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QString clipId = HttpReply::requiredText(HttpReply::objectBody(request, Routes::undoRule),
                                                   QStringLiteral("clipId"));
    if (!HttpReply::isUuidText(clipId))
        throw Failure(Status::BadRequest, QStringLiteral("\"clipId\" must be a UUID"));
    const RuleBook::Undo undo = m_rules.undo(account.id, clipId.toLower());
    if (undo.clipFound) {
        m_filing.schedule(account.id);
        m_hub.changed(account.id);
    }
    return HttpReply::ok(undo.ruleRemoved);
}

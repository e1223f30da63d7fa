#include "server/endpoints/SearchEndpoints.h"

#include "server/core/HttpReply.h"
#include "server/sync/ClipJson.h"

#include <QJsonArray>
#include <QUrlQuery>

SearchEndpoints::SearchEndpoints(const BearerAuth &auth, const ClipSearch &search)
    : m_auth(auth)
    , m_search(search)
{}

void SearchEndpoints::addRoutes(QHttpServer &server)
{
    server.route("/api/search", QHttpServerRequest::Method::Get,
                 [this](const QHttpServerRequest &request) {
                     return HttpReply::guard([&] { return search(request); });
                 });
}

QHttpServerResponse SearchEndpoints::search(const QHttpServerRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    const QUrlQuery query = request.query();
    bool numeric = false;
    const int askedLimit =
        query.queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded).toInt(&numeric);
    const int limit = numeric ? std::clamp(askedLimit, 1, maxLimit) : defaultLimit;
    QJsonArray results;
    for (const ClipSearch::Hit &hit : m_search.search(
             account.id, query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), limit)) {
        results.append(QJsonObject{{QStringLiteral("clip"), ClipJson::write(hit.clip)},
                                   {QStringLiteral("score"), hit.score}});
    }
    return HttpReply::json({{QStringLiteral("results"), results}});
}

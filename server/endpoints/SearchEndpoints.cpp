/*
 * Registers the search route and answers it for the bearer token's account. The "limit" query item
 * is read, checked and clamped. The "q" text and the limit go to ClipSearch, and each hit is added
 * to a ListAnswer under "results" as the clip's JSON beside its score.
 */
#include "server/endpoints/SearchEndpoints.h"

#include "server/core/HttpReply.h"
#include "server/core/ListAnswer.h"
#include "server/core/Routes.h"
#include "server/sync/ClipJson.h"

#include <QUrlQuery>

using HttpReply::Failure;
using HttpReply::Status;

SearchEndpoints::SearchEndpoints(const BearerAuth &auth, const ClipSearch &search)
    : m_auth(auth)
    , m_search(search)
{}

void SearchEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::search, [this](const HttpRequest &request) { return search(request); });
}

HttpAnswer SearchEndpoints::search(const HttpRequest &request) const
{
    // The account from the bearer token scopes the search, so only that account's clips are
    // searched.
    const ServerAccount account = m_auth.require(request);
    const QUrlQuery query = request.query;
    // With no "limit" item the search takes 20 hits.
    int limit = defaultLimit;
    if (query.hasQueryItem(QStringLiteral("limit"))) {
        const std::optional<qint64> asked = HttpReply::queryNumber(
            query.queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded));
        if (!asked)
            throw Failure(Status::BadRequest, QStringLiteral("\"limit\" must be a count"));
        // Any number is pulled into 1..maxLimit: a limit of 0 or -3 becomes 1, and 500 becomes
        // 100. Text that is not a number gets 400.
        limit = int(std::clamp<qint64>(*asked, 1, maxLimit));
    }
    ListAnswer results(request, QLatin1StringView("results"));
    for (const ClipSearch::Hit &hit : m_search.search(
             account.id, query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), limit)) {
        results.append(QJsonObject{{QStringLiteral("clip"), ClipJson::write(hit.clip)},
                                   {QStringLiteral("score"), hit.score}});
    }
    // The ListAnswer is moved from, so it is not used after finish.
    return std::move(results).finish();
}

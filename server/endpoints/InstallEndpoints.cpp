/*
 * Serves install requests per account. request adds one for an owner and repo and notifies the
 * change hub, list returns the account's pending requests, and resolve marks one done or
 * dismissed. Every handler first resolves the bearer account and passes only that account's id to
 * the store.
 */
#include "server/endpoints/InstallEndpoints.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/core/ListAnswer.h"
#include "server/core/Routes.h"
#include "server/endpoints/StorageRefusal.h"
#include "server/sync/ClipJson.h"

using HttpReply::Failure;
using HttpReply::Status;

namespace {

// One JSON shape serves both the list and the answer to a new request, with createdAt as ClipJson
// date text.
QJsonObject jsonOf(const PendingInstall &install)
{
    return {{QStringLiteral("id"), install.id},
            {QStringLiteral("owner"), install.owner},
            {QStringLiteral("repo"), install.repo},
            {QStringLiteral("createdAt"), ClipJson::dateText(install.createdAt)}};
}

} // namespace

InstallEndpoints::InstallEndpoints(const BearerAuth &auth, InstallStore &installs, ChangeHub &hub)
    : m_auth(auth)
    , m_installs(installs)
    , m_hub(hub)
{}

void InstallEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::installs, [this](const HttpRequest &request) { return list(request); });
    router.add(Routes::requestInstall,
               [this](const HttpRequest &incoming) { return request(incoming); });
    router.add(Routes::resolveInstall, [this](const HttpRequest &request) {
        return resolve(request.arguments.at(0), request);
    });
}

HttpAnswer InstallEndpoints::list(const HttpRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    ListAnswer requests(request, QLatin1StringView("requests"));
    for (const PendingInstall &install : m_installs.pending(account.id))
        requests.append(jsonOf(install));
    return std::move(requests).finish();
}

HttpAnswer InstallEndpoints::request(const HttpRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QJsonObject body = HttpReply::objectBody(request, Routes::requestInstall);
    const QString owner = HttpReply::requiredText(body, QStringLiteral("owner"));
    const QString repo = HttpReply::requiredText(body, QStringLiteral("repo"));
    if (!HttpReply::isSafeName(owner) || !HttpReply::isSafeName(repo))
        throw Failure(Status::BadRequest, QStringLiteral("not a repository name"));
    const InstallStore::Made made = m_installs.request(account.id, owner, repo);
    // The count limit is checked before the storage verdict, so a full queue answers 429 even if
    // storage would also refuse.
    if (made.tooMany)
        throw Failure(Status::TooManyRequests, QStringLiteral("too many pending install requests"));
    StorageRefusal::check(made.verdict);
    // The hub is told only after both checks, so a throw from either skips the notice.
    m_hub.install(account.id);
    return HttpReply::json(jsonOf(made.install));
}

HttpAnswer InstallEndpoints::resolve(const QString &id, const HttpRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    // The state is read and checked before the id's form, so a bad body is reported ahead of a bad
    // id.
    const QString state = HttpReply::requiredText(
        HttpReply::objectBody(request, Routes::resolveInstall), QStringLiteral("state"));
    if (state != QLatin1String("done") && state != QLatin1String("dismissed"))
        throw Failure(Status::BadRequest, QStringLiteral("\"state\" must be done or dismissed"));
    if (!HttpReply::isSafeName(id))
        throw Failure(Status::BadRequest, QStringLiteral("not a request id"));
    // The store's result goes to HttpReply::ok as is; resolving does not notify the change hub.
    return HttpReply::ok(m_installs.resolve(account.id, id));
}

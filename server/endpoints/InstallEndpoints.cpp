#include "server/endpoints/InstallEndpoints.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "server/sync/ClipJson.h"

#include <QJsonArray>

using HttpReply::Failure;
using HttpReply::Status;

namespace {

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

void InstallEndpoints::addRoutes(QHttpServer &server)
{
    server.route(Routes::installs.path, Routes::installs.method,
                 [this](const QHttpServerRequest &request) {
                     return HttpReply::guard([&] { return list(request); });
                 });
    server.route(Routes::requestInstall.path, Routes::requestInstall.method,
                 [this](const QHttpServerRequest &incoming) {
                     return HttpReply::guard([&] { return request(incoming); });
                 });
    server.route(Routes::resolveInstall.path, Routes::resolveInstall.method,
                 [this](const QString &id, const QHttpServerRequest &request) {
                     return HttpReply::guard([&] { return resolve(id, request); });
                 });
}

QHttpServerResponse InstallEndpoints::list(const QHttpServerRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    QJsonArray requests;
    for (const PendingInstall &install : m_installs.pending(account.id))
        requests.append(jsonOf(install));
    return HttpReply::json({{QStringLiteral("requests"), requests}});
}

QHttpServerResponse InstallEndpoints::request(const QHttpServerRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QJsonObject body = HttpReply::objectBody(request, Routes::requestInstall);
    const QString owner = HttpReply::requiredText(body, QStringLiteral("owner"));
    const QString repo = HttpReply::requiredText(body, QStringLiteral("repo"));
    if (!HttpReply::isSafeName(owner) || !HttpReply::isSafeName(repo))
        throw Failure(Status::BadRequest, QStringLiteral("not a repository name"));
    const PendingInstall install = m_installs.request(account.id, owner, repo);
    m_hub.install(account.id);
    return HttpReply::json(jsonOf(install));
}

QHttpServerResponse InstallEndpoints::resolve(const QString &id, const QHttpServerRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QString state = HttpReply::requiredText(
        HttpReply::objectBody(request, Routes::resolveInstall), QStringLiteral("state"));
    if (state != QLatin1String("done") && state != QLatin1String("dismissed"))
        throw Failure(Status::BadRequest, QStringLiteral("\"state\" must be done or dismissed"));
    if (!HttpReply::isSafeName(id))
        throw Failure(Status::BadRequest, QStringLiteral("not a request id"));
    return HttpReply::ok(m_installs.resolve(account.id, id));
}

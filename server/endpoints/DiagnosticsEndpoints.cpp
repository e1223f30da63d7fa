/*
 * Accepts a crash report from a signed-in device, checks its size and that it parses as JSON, then
 * stores the raw bytes under the account.
 */
#include "server/endpoints/DiagnosticsEndpoints.h"

#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "server/endpoints/StorageRefusal.h"

#include <QJsonDocument>
#include <QJsonParseError>

using HttpReply::Failure;
using HttpReply::Status;

DiagnosticsEndpoints::DiagnosticsEndpoints(const BearerAuth &auth, DiagnosticsStore &diagnostics)
    : m_auth(auth)
    , m_diagnostics(diagnostics)
{}

void DiagnosticsEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::diagnostics,
               [this](const HttpRequest &request) { return receive(request); });
}

HttpAnswer DiagnosticsEndpoints::receive(const HttpRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QByteArray payload = request.body;
    // The cap is checked before parsing, so an oversized body is refused without being read as
    // JSON.
    if (payload.size() > Routes::diagnostics.bodyCap)
        throw Failure(Status::PayloadTooLarge, QStringLiteral("payload too large"));
    QJsonParseError parseError;
    // The parsed document is thrown away: the payload is only tested to be JSON, and the bytes
    // kept are exactly those sent.
    QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Failure(Status::BadRequest, QStringLiteral("payload is not JSON"));
    const std::optional<StorageGuard::Verdict> kept = m_diagnostics.store(account.id, payload);
    // An empty verdict means nothing was kept, which answers 500; a present verdict still goes
    // through StorageRefusal::check before the ok.
    if (!kept)
        throw Failure(Status::InternalServerError, QStringLiteral("payload not kept"));
    StorageRefusal::check(*kept);
    return HttpReply::ok();
}

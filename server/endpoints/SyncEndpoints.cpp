#include "server/endpoints/SyncEndpoints.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/filing/FilingService.h"

#include <QJsonArray>
#include <QUrlQuery>

using HttpReply::Failure;
using HttpReply::Status;

SyncEndpoints::SyncEndpoints(const BearerAuth &auth, SyncStore &clips, FilingService &filing,
                             ChangeHub &hub, int pageSize)
    : m_auth(auth)
    , m_clips(clips)
    , m_filing(filing)
    , m_hub(hub)
    , m_pageSize(pageSize)
{}

void SyncEndpoints::addRoutes(QHttpServer &server)
{
    using Method = QHttpServerRequest::Method;
    server.route("/api/sync/push", Method::Post, [this](const QHttpServerRequest &request) {
        return HttpReply::guard([&] { return push(request); });
    });
    server.route("/api/sync/pull", Method::Get, [this](const QHttpServerRequest &request) {
        return HttpReply::guard([&] { return pull(request); });
    });
}

QHttpServerResponse SyncEndpoints::push(const QHttpServerRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QJsonArray clips =
        HttpReply::requiredArray(HttpReply::objectBody(request, pushCap), QStringLiteral("clips"));
    if (clips.size() > maxClipsPerPush)
        throw Failure(Status::PayloadTooLarge, QStringLiteral("too many clips in one push"));
    QList<ClipJson::Received> received;
    received.reserve(clips.size());
    for (const QJsonValue &clip : clips)
        received.append(ClipJson::readPushed(clip));

    const SyncStore::PushOutcome outcome = m_clips.push(account.id, received);
    if (outcome.needsFiling)
        m_filing.schedule(account.id);
    m_hub.changed(account.id);

    QJsonArray accepted;
    for (const SyncStore::Ack &ack : outcome.accepted)
        accepted.append(QJsonObject{{QStringLiteral("id"), ack.id},
                                    {QStringLiteral("updatedAt"), ack.updatedAt}});
    QJsonArray rejected;
    for (const SyncStore::Refusal &refusal : outcome.rejected)
        rejected.append(QJsonObject{{QStringLiteral("id"), refusal.id},
                                    {QStringLiteral("reason"), refusal.reason}});
    return HttpReply::json({{QStringLiteral("cursor"), QJsonValue(outcome.cursor)},
                            {QStringLiteral("accepted"), accepted},
                            {QStringLiteral("rejected"), rejected}});
}

QHttpServerResponse SyncEndpoints::pull(const QHttpServerRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    bool numeric = false;
    const qint64 since = request.query()
                             .queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded)
                             .toLongLong(&numeric);
    if (!numeric || since < 0)
        throw Failure(Status::BadRequest, QStringLiteral("\"since\" must be a cursor"));
    const SyncStore::Page page = m_clips.pull(account.id, since, m_pageSize);
    QJsonArray clips;
    for (const ServerClip &clip : page.clips)
        clips.append(ClipJson::write(clip));
    return HttpReply::json({{QStringLiteral("cursor"), QJsonValue(page.cursor)},
                            {QStringLiteral("clips"), clips},
                            {QStringLiteral("more"), page.more}});
}

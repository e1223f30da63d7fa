#include "server/endpoints/SyncEndpoints.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "server/filing/FilingService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <utility>

using HttpReply::Failure;
using HttpReply::Status;

namespace {

// The clips of one pull page stay below this, with room left for the rest of the page.
constexpr qsizetype maxClipBytes = 8 * 1024 * 1024 - 256;
// Room in a page for what the server adds to a clip after its push: the filer's title,
// summary, key points and tags, each a few hundred characters at most, and a picture's link.
constexpr qsizetype filingRoomBytes = 64 * 1024;

// Whether the clip, as pulls will write it, fits a page: one that did not could never be
// pulled by a client that takes pages of that bound.
bool fitsAPage(const PushedClip &pushed)
{
    ServerClip clip;
    clip.pushed = pushed;
    return ClipJson::fitsIn(clip, maxClipBytes - filingRoomBytes);
}

// Whether the clip's text, still in UTF-8, is already too long for a page: its JSON takes at
// least as many bytes, so such a text need not be decoded to be refused.
bool textPastAPage(const ClipJson::Element &element)
{
    const auto text = element ? element->texts.constFind(QStringLiteral("text"))
                              : QHash<QString, QByteArray>::const_iterator();
    return element && text != element->texts.cend() &&
           text->size() > maxClipBytes - filingRoomBytes;
}

// The reason each clip holding a value that cannot be kept is refused for; such a value
// outside the clips fails the push.
QHash<qsizetype, QString> refusalsOf(const QList<JsonReader::Flaw> &flaws)
{
    QHash<qsizetype, QString> refusals;
    for (const JsonReader::Flaw &flaw : flaws) {
        const bool inClip = flaw.place.size() >= 2 && flaw.place[0].index < 0 &&
                            flaw.place[0].key == QLatin1String("clips") && flaw.place[1].index >= 0;
        if (!inClip)
            throw Failure(Status::BadRequest, flaw.describe());
        if (!refusals.contains(flaw.place[1].index))
            refusals.insert(flaw.place[1].index, flaw.describe(2));
    }
    return refusals;
}

// The clips of a push as the store takes them. The clips are read apart from the JSON tree,
// their texts kept in UTF-8 until each is decoded once: a tree would hold a text again and
// hand out a copy of it. The body goes once it is read and each element once its clip is
// read, so a text is held in two forms at most: the body's and its element's, then its
// element's and its clip's.
QList<ClipJson::Received> receivedClips(HttpRequest &&request)
{
    static constexpr QLatin1StringView clipsKey("clips");
    HttpReply::ObjectBody body = HttpReply::flawedObjectBody(request, Routes::push, clipsKey);
    request.body = QByteArray();
    if (!body.list)
        throw Failure(Status::BadRequest, QStringLiteral("\"%1\" must be a list").arg(clipsKey));
    JsonReader::Records clips = std::move(*body.list);
    if (clips.size() > SyncEndpoints::maxClipsPerPush)
        throw Failure(Status::PayloadTooLarge, QStringLiteral("too many clips in one push"));
    const QHash<qsizetype, QString> refusals = refusalsOf(body.flaws);
    QList<ClipJson::Received> received;
    received.reserve(clips.size());
    for (qsizetype index = 0; index < clips.size(); ++index) {
        const ClipJson::Element element = std::exchange(clips[index], std::nullopt);
        const auto refusal = refusals.constFind(index);
        if (refusal == refusals.cend() && textPastAPage(element)) {
            received.append(ClipJson::refused(element, QStringLiteral("clip too large")));
            continue;
        }
        ClipJson::Received clip = refusal == refusals.cend() ? ClipJson::readPushed(element)
                                                             : ClipJson::refused(element, *refusal);
        if (clip.clip && !fitsAPage(*clip.clip))
            clip = ClipJson::refused(element, QStringLiteral("clip too large"));
        received.append(std::move(clip));
    }
    return received;
}

} // namespace

SyncEndpoints::SyncEndpoints(const BearerAuth &auth, SyncStore &clips, FilingService &filing,
                             ChangeHub &hub, int pageSize)
    : m_auth(auth)
    , m_clips(clips)
    , m_filing(filing)
    , m_hub(hub)
    , m_pageSize(pageSize)
{}

void SyncEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::push, [this](HttpRequest &&request) { return push(std::move(request)); });
    router.add(Routes::pull, [this](const HttpRequest &request) { return pull(request); });
}

HttpAnswer SyncEndpoints::push(HttpRequest &&request)
{
    const ServerAccount account = m_auth.require(request);
    const SyncStore::PushOutcome outcome =
        m_clips.push(account.id, receivedClips(std::move(request)));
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

HttpAnswer SyncEndpoints::pull(const HttpRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    // Expired agent clips leave as the account's devices come for its changes.
    if (m_clips.expire(account.id))
        m_hub.changed(account.id);
    const std::optional<qint64> since = HttpReply::queryNumber(
        request.query.queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded));
    if (!since)
        throw Failure(Status::BadRequest, QStringLiteral("\"since\" must be a cursor"));
    // The page is written as it is read, so that its size is known before a clip joins it.
    // It grows as clips join: most pages are small, and room for the largest, taken up front
    // by every pull, cost each one a mapping of its own.
    static constexpr QByteArrayView opening = "{\"clips\":[";
    QByteArray body = opening.toByteArray();
    bool refused = false;
    const SyncStore::PageEnd end =
        m_clips.pull(account.id, *since, m_pageSize, [&](const ServerClip &clip) {
            const QByteArray encoded =
                QJsonDocument(ClipJson::write(clip)).toJson(QJsonDocument::Compact);
            const qsizetype written = body.size() - opening.size();
            if (written > 0 && written + 1 + encoded.size() > maxClipBytes)
                return false;
            // The page stops the moment the answers' budget has no room for it.
            refused = !request.roomFor(body.size() + 1 + encoded.size());
            if (refused)
                return false;
            if (written > 0)
                body += ',';
            body += encoded;
            return true;
        });
    if (refused)
        throw Failure(Status::ServiceUnavailable, QStringLiteral("busy; try again"));
    body += "],\"cursor\":" + QByteArray::number(end.cursor) +
            ",\"more\":" + (end.more ? "true" : "false") + '}';
    return {Status::Ok, QByteArrayLiteral("application/json"), std::move(body), {}};
}

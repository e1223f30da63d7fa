/*
 * Uploads and downloads one JPEG per clip id for the signed-in account. An upload tells the change
 * hub that the account changed; a download does not.
 */
#include "server/endpoints/PictureEndpoints.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "server/endpoints/StorageRefusal.h"

using HttpReply::Failure;
using HttpReply::Status;

namespace {

// Rejects a non-UUID id with 400 and lowercases a valid one, so ids differing only in case name
// the same picture.
QString clipIdOf(const QString &id)
{
    if (!HttpReply::isUuidText(id))
        throw Failure(Status::BadRequest, QStringLiteral("not a clip identifier"));
    return id.toLower();
}

} // namespace

PictureEndpoints::PictureEndpoints(const BearerAuth &auth, PictureStore &pictures, ChangeHub &hub)
    : m_auth(auth)
    , m_pictures(pictures)
    , m_hub(hub)
{}

void PictureEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::uploadPicture, [this](const HttpRequest &request) {
        return upload(request.arguments.at(0), request);
    });
    router.add(Routes::downloadPicture, [this](const HttpRequest &request) {
        return download(request.arguments.at(0), request);
    });
}

HttpAnswer PictureEndpoints::upload(const QString &id, const HttpRequest &request)
{
    const ServerAccount account = m_auth.require(request);
    const QByteArray body = request.body;
    // Checks run in order: the size cap, then the id, then the JPEG test. An oversized body with a
    // bad id therefore answers 413.
    if (body.size() > Routes::uploadPicture.bodyCap)
        throw Failure(Status::PayloadTooLarge, QStringLiteral("picture too large"));
    const QString clipId = clipIdOf(id);
    if (!PictureStore::isJpeg(body))
        throw Failure(Status::UnsupportedMediaType, QStringLiteral("pictures must be JPEG"));
    StorageRefusal::check(m_pictures.put(account.id, clipId, body));
    m_hub.changed(account.id);
    return HttpReply::ok();
}

HttpAnswer PictureEndpoints::download(const QString &id, const HttpRequest &request) const
{
    const ServerAccount account = m_auth.require(request);
    const std::optional<QByteArray> jpeg = m_pictures.get(account.id, clipIdOf(id));
    if (!jpeg)
        throw Failure(Status::NotFound, QStringLiteral("no picture"));
    // The stored bytes are sent as image/jpeg with no extra headers.
    return {Status::Ok, QByteArrayLiteral("image/jpeg"), *jpeg, {}};
}

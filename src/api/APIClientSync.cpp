/*
 * Runs the sync calls: pushing clips, pulling changes after a point, reading the account, moving
 * clip pictures both ways, building the socket request and uploading diagnostics without reporting
 * failure. Every call except socketRequest runs inside authorized with a bearer request. Picture
 * calls go through pictureRequest, which applies the picture limits from m_limits. JSON answers
 * are decoded into their records, while picture answers pass through mediaBody so that a missing
 * picture is told apart from other HTTP failures.
 */
#include "api/APIClient.h"
#include "api/MediaError.h"
#include "api/NetworkCall.h"

namespace {

QString mediaPath(const QUuid &id)
{
    // The id is lower-case without braces, e.g. api/media/1b4e28ba-2fa1-11d2-883f-a9a8e4d2f1c0.
    return QStringLiteral("api/media/") + id.toString(QUuid::WithoutBraces).toLower();
}

// A picture call's answer: 404 is MediaError, any other status outside 2xx a SyncError
// with the first 200 bytes of the body.
QByteArray mediaBody(const NetworkCall::Answer &answer)
{
    if (answer.status == 404)
        throw MediaError::notFound();
    if (!answer.succeeded())
        throw SyncError::http(answer.status,
                              SyncError::bodyPrefix(answer.body, SyncError::shortPrefix));
    // On success the raw body is the result; no JSON parsing takes place.
    return answer.body;
}

} // namespace

QFuture<PushResult> APIClient::push(const QList<WireClip> &clips) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        const QByteArray body = NetworkCall::compact(PushBody{clips}.toJson());
        return NetworkCall::decoded(
            client.bearerRequest(QStringLiteral("api/sync/push"), "POST", body, token),
            [](const QJsonValue &value) { return PushResult::fromJson(value); });
    });
}

QFuture<PullResult> APIClient::pull(qint64 since) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        OutgoingRequest request =
            client.bearerRequest(QStringLiteral("api/sync/pull"), "GET", std::nullopt, token);
        QUrl url = request.request.url();
        // since is sent as a plain decimal, e.g. since=42; setQuery replaces any other query on
        // the URL.
        url.setQuery(QStringLiteral("since=") + QString::number(since));
        request.request.setUrl(url);
        return NetworkCall::decoded(
            request, [](const QJsonValue &value) { return PullResult::fromJson(value); });
    });
}

QFuture<AccountInfo> APIClient::account() const
{
    return authorized([=](const APIClient &client, const QString &token) {
        return NetworkCall::decoded(
            client.bearerRequest(QStringLiteral("api/account"), "GET", std::nullopt, token),
            [](const QJsonValue &value) { return AccountInfo::fromJson(value); });
    });
}

QNetworkRequest APIClient::socketRequest() const
{
    // The request is built as for HTTP, and only its URL scheme is changed afterwards.
    QNetworkRequest request = makeRequest(QStringLiteral("ws"), "GET", std::nullopt, true).request;
    QUrl url = request.url();
    url.setScheme(url.scheme() == QLatin1String("http") ? QStringLiteral("ws")
                                                        : QStringLiteral("wss"));
    request.setUrl(url);
    return request;
}

OutgoingRequest APIClient::pictureRequest(const QString &path, const QByteArray &method,
                                          const std::optional<QByteArray> &body,
                                          const QString &token) const
{
    OutgoingRequest request = bearerRequest(path, method, body, token);
    // The silence limit becomes Qt's transfer timeout in milliseconds, e.g. 60000 by default. The
    // overall deadline and the answer cap are stored on the OutgoingRequest.
    request.request.setTransferTimeout(int(m_limits.pictureSilence.count()));
    request.deadline = m_limits.pictureDeadline;
    request.answerCap = m_limits.pictureCap;
    return request;
}

QFuture<void> APIClient::uploadMedia(const QUuid &id, const QByteArray &jpeg) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        OutgoingRequest request = client.pictureRequest(mediaPath(id), "PUT", jpeg, token);
        // The type is set here rather than in pictureRequest, because downloads share that builder
        // and send no body.
        request.request.setRawHeader("Content-Type", "image/jpeg");
        // Uploads use the same mediaBody as downloads, so a 404 on upload is also reported as
        // MediaError.
        return NetworkCall::start<void>(request, mediaBody);
    });
}

QFuture<QByteArray> APIClient::downloadMedia(const QUuid &id) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        OutgoingRequest request = client.pictureRequest(mediaPath(id), "GET", std::nullopt, token);
        return NetworkCall::start<QByteArray>(request, mediaBody);
    });
}

QFuture<void> APIClient::uploadDiagnostic(const QByteArray &payload) const
{
    // Without a token the payload is dropped; no failure is told.
    return authorized([payload](const APIClient &client, const QString &token) {
               // The answer handler ignores status and body, and the empty onFailed handler
               // absorbs any exception, so the caller never sees a failure from this call.
               return NetworkCall::start<void>(
                   client.bearerRequest(QStringLiteral("api/diagnostics"), "POST", payload, token),
                   [](const NetworkCall::Answer &) {});
           })
        .onFailed([] {});
}

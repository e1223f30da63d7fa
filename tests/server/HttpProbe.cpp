/*
 * Sends one HTTP request at a time to paths resolved against a base URL, then blocks in a local
 * event loop until the reply finishes or a scaled timeout fires. The get, post and put helpers all
 * pass through send. It adds the content type, a bearer token and a device header, then copies the
 * status, body and lower-cased headers into a Reply. A request that times out is aborted, and its
 * Reply keeps status 0, an empty body and no headers.
 */
#include "HttpProbe.h"

#include "common/TestBuild.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Thirty seconds before TestBuild::scaledMs adjusts it; a reply still open at that point is
// aborted.
constexpr int replyTimeoutMs = 30000;

} // namespace

HttpProbe::HttpProbe(QUrl base)
    : m_base(std::move(base))
{
    // With the manual redirect policy, 3xx statuses and their Location headers reach tests as the
    // server sent them, instead of being followed.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpProbe::Reply HttpProbe::get(const QString &path, const QString &token)
{
    return send("GET", path, {}, {}, token);
}

HttpProbe::Reply HttpProbe::post(const QString &path, const QByteArray &body, const QString &token)
{
    return send("POST", path, body, "application/json", token);
}

HttpProbe::Reply HttpProbe::post(const QString &path, const QJsonObject &body, const QString &token)
{
    // The object is serialized compactly, then sent through the byte overload with its JSON
    // content type.
    return post(path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

HttpProbe::Reply HttpProbe::put(const QString &path, const QByteArray &body,
                                const QByteArray &contentType, const QString &token)
{
    return send("PUT", path, body, contentType, token);
}

QUrl HttpProbe::url(const QString &path) const
{
    // URL reference rules apply: a path beginning with "/" replaces the base URL's path, and a
    // relative one is resolved against it.
    return m_base.resolved(QUrl(path));
}

HttpProbe::Reply HttpProbe::send(const QByteArray &verb, const QString &path,
                                 const QByteArray &body, const QByteArray &contentType,
                                 const QString &token)
{
    QNetworkRequest request(url(path));
    // An empty content type or token leaves that header out altogether, as get does by passing {}.
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("X-Clip-Device", "0f8fad5b-d9cb-469f-a165-70867728950e");
    QNetworkReply *reply = m_network.sendCustomRequest(request, verb, body);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer and the finished signal both quit the same loop, so whichever comes first ends
    // exec.
    QTimer::singleShot(TestBuild::scaledMs(replyTimeoutMs), &loop, &QEventLoop::quit);
    loop.exec();

    Reply result;
    // After exec returns, isFinished tells the two exits apart: an unfinished reply means the
    // timer won.
    if (!reply->isFinished()) {
        reply->abort();
    } else {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        // Names are lower-cased so that Reply::header matches whatever casing the server used.
        // QHash::insert replaces, so the last of two equal header names wins.
        for (const auto &[name, value] : reply->rawHeaderPairs())
            result.headers.insert(name.toLower(), value);
    }
    reply->deleteLater();
    return result;
}

/*
 * Fetches the update feed over HTTP and turns the reply into a FeedEntry or one FeedFailure,
 * handed to the caller's answer. Size is watched during the download and checked again on the
 * body. parse accepts only a JSON object with a non-empty version and a page address that isSecure
 * approves.
 */
#include "platform/NetworkUpdateFeed.h"

#include "platform/PlatformLog.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

#include <memory>

NetworkUpdateFeed::NetworkUpdateFeed() = default;

bool NetworkUpdateFeed::isSecure(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == QStringLiteral("https"))
        return true;
    if (address.scheme() != QStringLiteral("http"))
        return false;
    const QString host = address.host();
    return host == QStringLiteral("localhost") || QHostAddress(host).isLoopback();
}

std::optional<FeedEntry> NetworkUpdateFeed::parse(const QByteArray &document)
{
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonValue version = json.object().value(QStringLiteral("version"));
    const QJsonValue page = json.object().value(QStringLiteral("page"));
    if (!version.isString() || version.toString().trimmed().isEmpty() || !page.isString())
        return std::nullopt;
    const QUrl address(page.toString(), QUrl::StrictMode);
    if (!isSecure(address))
        return std::nullopt;
    // The version is stored trimmed, so " 2.1 " becomes "2.1".
    return FeedEntry{version.toString().trimmed(), address};
}

void NetworkUpdateFeed::fetch(const QUrl &feed, Answer answer)
{
    QNetworkRequest request(feed);
    request.setTransferTimeout(int(timeLimit.count()));
    // Follows redirects, except those from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network.get(request);
    // Shared by both lambdas. An abort for size and a transfer timeout both end as
    // OperationCanceledError, and this flag tells them apart.
    auto oversized = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, oversized](qint64 received, qint64 total) {
                         // total is -1 when the length is unknown, so received alone catches an
                         // unannounced large body.
                         if (received > sizeLimit || total > sizeLimit) {
                             *oversized = true;
                             reply->abort();
                         }
                     });
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, oversized, answer = std::move(answer)] {
            reply->deleteLater();
            if (*oversized) {
                answer(FeedFailure::Oversized);
                return;
            }
            if (reply->error() == QNetworkReply::OperationCanceledError) {
                answer(FeedFailure::TimedOut);
                return;
            }
            if (reply->error() != QNetworkReply::NoError) {
                qCWarning(platformLog, "update feed: %s", qPrintable(reply->errorString()));
                answer(FeedFailure::Unreachable);
                return;
            }
            // Reading one byte past the limit reveals a body that grew beyond it without a
            // progress report.
            const QByteArray body = reply->read(sizeLimit + 1);
            if (body.size() > sizeLimit) {
                answer(FeedFailure::Oversized);
                return;
            }
            if (const std::optional<FeedEntry> entry = parse(body))
                answer(*entry);
            else
                answer(FeedFailure::Malformed);
        });
}

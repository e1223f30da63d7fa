/*
 * Turns a finished QNetworkReply into an Answer. Network failures throw TransportError, while HTTP
 * statuses come back as data. Also sends built requests and writes JSON bodies.
 */
#include "api/NetworkCall.h"

#include "api/APIClient.h"
#include "api/TransportError.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>

namespace NetworkCall {

namespace {

// Errors of the network itself, as opposed to those Qt derives from an HTTP status.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // Qt numbers connection, proxy and other network-layer errors 1 to 199, and HTTP-derived
    // content errors from 201 up. A 404 arrives as ContentNotFoundError, is not counted here, and
    // reaches the caller as status 404.
    const int code = int(error);
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

} // namespace

std::optional<QByteArray> Answer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

Answer read(QNetworkReply &reply, ReplyReader &reader)
{
    // This is checked first because the reader aborts the reply, and the reply's own cancellation
    // error would otherwise hide the timeout or size reason.
    if (reader.failure())
        throw *reader.failure();
    // A file answer claims 200 once it has been read; only HTTP has a status.
    const bool http = reply.url().scheme().startsWith(QLatin1String("http"));
    const QVariant status =
        http ? reply.attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    const QNetworkReply::NetworkError error = reply.error();
    // A non-HTTP reply with an error has no status to report, so it throws. A non-HTTP reply
    // without an error gets status 0, which succeeded() rejects.
    if (isTransportFailure(error) || (!status.isValid() && error != QNetworkReply::NoError))
        throw TransportError(error, reply.errorString());
    return Answer{
        .status = status.isValid() ? status.toInt() : 0,
        .body = reader.takeBody(),
        .headers = reply.rawHeaderPairs(),
    };
}

QNetworkReply *transmit(const OutgoingRequest &request)
{
    QNetworkAccessManager *session = APIClient::makeSession();
    if (request.method == "GET")
        return session->get(request.request);
    return session->sendCustomRequest(request.request, request.method,
                                      request.body.value_or(QByteArray()));
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace NetworkCall

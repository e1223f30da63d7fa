/*
 * Writes a JSON answer body of one list piece by piece: the constructor opens the object and the
 * array, append() encodes each element compactly, and finish() closes both. Before each element,
 * the request's budget is asked for room, and a refusal throws a 503.
 */
#include "server/core/ListAnswer.h"

#include "server/core/HttpReply.h"

#include <QJsonDocument>

ListAnswer::ListAnswer(const HttpRequest &request, QLatin1StringView key)
    : m_request(request)
    , m_body("{\"" + QByteArray(key.data(), key.size()) + "\":[")
{}

void ListAnswer::append(const QJsonObject &element)
{
    const QByteArray encoded = QJsonDocument(element).toJson(QJsonDocument::Compact);
    // The extra byte allows for the comma, even before the first element.
    if (!m_request.roomFor(m_body.size() + 1 + encoded.size()))
        throw HttpReply::Failure(HttpStatus::ServiceUnavailable, QStringLiteral("busy; try again"));
    if (!std::exchange(m_empty, false))
        m_body += ',';
    m_body += encoded;
}

HttpAnswer ListAnswer::finish() &&
{
    m_body += "]}";
    return {HttpStatus::Ok, QByteArrayLiteral("application/json"), std::move(m_body), {}};
}

#pragma once

#include "server/core/HttpMessage.h"
#include "server/core/JsonReader.h"
#include "server/core/Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// Replies of the JSON API. Every reply, errors included, is a compact JSON object; an
// error names what went wrong in a fixed text and never echoes a token, code or address.
namespace HttpReply {

using Status = HttpStatus;

HttpAnswer json(const QJsonObject &body, Status status = Status::Ok);
HttpAnswer error(Status status, const QString &message);
// {"ok": flag}
HttpAnswer ok(bool flag = true);

// A request that cannot be served; handlers throw it and guard() turns it into its reply.
class Failure
{
public:
    Failure(Status status, QString message)
        : m_status(status)
        , m_message(std::move(message))
    {}

    HttpAnswer reply() const { return error(m_status, m_message); }
    Status status() const { return m_status; }

private:
    Status m_status;
    QString m_message;
};

// Runs a handler: a Failure becomes its reply, any other exception a 500.
HttpAnswer guard(const std::function<HttpAnswer()> &handler);

// A body read as a JSON object once, with the values it holds that cannot be kept as sent
// (they read as null), and the list set apart from it, if any (see JsonReader::read).
struct ObjectBody
{
    QJsonObject object;
    QList<JsonReader::Flaw> flaws;
    std::optional<JsonReader::Records> list;
};

// The body as a JSON object, after checking its size against the route's cap (413 above
// it, 400 when it is not a JSON object).
ObjectBody flawedObjectBody(const HttpRequest &request, const Routes::Route &route,
                            QLatin1StringView listKey = {});
// The same, and a 400 naming the first value that cannot be kept as sent.
QJsonObject objectBody(const HttpRequest &request, const Routes::Route &route);

// Readers of one key of a JSON object; a missing key or a value of another type is a 400
// naming the key.
QString requiredText(const QJsonObject &object, const QString &key);
QJsonArray requiredArray(const QJsonObject &object, const QString &key);

// A cursor or a count in a query: 1 to 18 digits and nothing else (no sign, space or
// fraction). Nothing for any other text.
std::optional<qint64> queryNumber(const QString &text);

// The same checks for values found in a request path or query.
// Owners, repository names and request ids: letters, digits, ".", "-", "_", never "." or "..".
bool isSafeName(const QString &name);
// The 36-character hyphenated UUID form, in either letter case.
bool isUuidText(const QString &text);

} // namespace HttpReply

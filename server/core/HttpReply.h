#pragma once

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// Replies of the JSON API. Every reply, errors included, is a compact JSON object; an
// error names what went wrong in a fixed text and never echoes a token, code or address.
namespace HttpReply {

using Status = QHttpServerResponder::StatusCode;

QHttpServerResponse json(const QJsonObject &body, Status status = Status::Ok);
QHttpServerResponse error(Status status, const QString &message);
// {"ok": flag}
QHttpServerResponse ok(bool flag = true);

// A request that cannot be served; handlers throw it and guard() turns it into its reply.
class Failure
{
public:
    Failure(Status status, QString message)
        : m_status(status)
        , m_message(std::move(message))
    {}

    QHttpServerResponse reply() const { return error(m_status, m_message); }
    Status status() const { return m_status; }

private:
    Status m_status;
    QString m_message;
};

// Runs a handler: a Failure becomes its reply, any other exception a 500.
QHttpServerResponse guard(const std::function<QHttpServerResponse()> &handler);

// The body as a JSON object, after checking its size against the cap (413 above it, 400
// when it is not a JSON object).
QJsonObject objectBody(const QHttpServerRequest &request, qsizetype cap);

// Readers of one key of a JSON object; a missing key or a value of another type is a 400
// naming the key.
QString requiredText(const QJsonObject &object, const QString &key);
QJsonArray requiredArray(const QJsonObject &object, const QString &key);

// The same checks for values found in a request path or query.
// Owners, repository names and request ids: letters, digits, ".", "-", "_", never "." or "..".
bool isSafeName(const QString &name);
// The 36-character hyphenated UUID form, in either letter case.
bool isUuidText(const QString &text);

} // namespace HttpReply

#pragma once

#include "server/core/ServerAccount.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <utility>

// The statuses the API answers with.
enum class HttpStatus {
    Ok = 200,
    Found = 302,
    BadRequest = 400,
    Unauthorized = 401,
    NotFound = 404,
    RequestTimeout = 408,
    PayloadTooLarge = 413,
    UnsupportedMediaType = 415,
    UpgradeRequired = 426,
    TooManyRequests = 429,
    RequestHeaderFieldsTooLarge = 431,
    InternalServerError = 500,
    ServiceUnavailable = 503,
};

enum class HttpMethod { Get, Post, Put, Delete, Head, Options, Patch, Unknown };

// One request as the endpoints see it, read whole: the body has arrived and passed its
// route's cap, and a bearer token the route needs has been found in the account store.
struct HttpRequest
{
    HttpMethod method = HttpMethod::Unknown;
    QString path; // decoded
    QUrlQuery query;
    QStringList arguments;                // the "<arg>" segments of the route, decoded
    QHash<QByteArray, QByteArray> fields; // lower-case names
    QByteArray body;
    QHostAddress peer;
    std::optional<ServerAccount> account; // the bearer's, looked up before the body was read
    // Claims room for the answer as it grows to this many bytes: false once the answer
    // budget refuses it, and the answer is then not built further. Small answers always fit.
    std::function<bool(qsizetype bytes)> answerRoom;

    QByteArray value(const QByteArray &name) const { return fields.value(name.toLower()); }
    bool roomFor(qsizetype bytes) const { return !answerRoom || answerRoom(bytes); }
};

// One answer: a status, a typed body and any further header fields.
struct HttpAnswer
{
    HttpStatus status = HttpStatus::Ok;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> fields;

    void setHeader(const QByteArray &name, const QByteArray &value)
    {
        fields.append({name, value});
    }
};

// Delivers an answer to the connection it belongs to; callable once, from any thread. A
// connection that has gone drops it.
using HttpResponder = std::function<void(HttpAnswer)>;

/*
 * Builds the JSON API's answers and the helpers that endpoints use to read requests. json, error
 * and ok produce compact JSON objects. guard runs a handler and turns Failure, DatabaseError and
 * any other std::exception into answers. The body readers check the route's cap, parse with
 * JsonReader and throw Failure for 413 or 400. Small validators check query numbers, names and
 * UUIDs.
 */
#include "server/core/HttpReply.h"

#include "server/core/ServerLog.h"
#include "store/DatabaseError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <sqlite3.h>

namespace HttpReply {

HttpAnswer json(const QJsonObject &body, Status status)
{
    // The values follow HttpAnswer's field order, with no extra header fields.
    return {status,
            QByteArrayLiteral("application/json"),
            QJsonDocument(body).toJson(QJsonDocument::Compact),
            {}};
}

HttpAnswer error(Status status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

HttpAnswer ok(bool flag)
{
    return json(QJsonObject{{QStringLiteral("ok"), flag}});
}

HttpAnswer guard(const std::function<HttpAnswer()> &handler)
{
    try {
        // DatabaseError is caught before std::exception, so its own handling applies; details go
        // only to the log, and the client gets fixed text.
        return handler();
    } catch (const Failure &failure) {
        return failure.reply();
    } catch (const DatabaseError &failure) {
        qCCritical(serverLog, "database failure: %s", failure.what());
        // A disk that filled all the same (its reserve set too low) is a wait, not a fault.
        if (failure.code() == SQLITE_FULL)
            return error(Status::ServiceUnavailable,
                         QStringLiteral("storage full; try again later"));
        return error(Status::InternalServerError, QStringLiteral("internal error"));
    } catch (const std::exception &failure) {
        // Nothing may escape into the worker that serves it; the request fails alone.
        qCCritical(serverLog, "request failed: %s", failure.what());
        return error(Status::InternalServerError, QStringLiteral("internal error"));
    }
}

ObjectBody flawedObjectBody(const HttpRequest &request, const Routes::Route &route,
                            QLatin1StringView listKey)
{
    const QByteArray &body = request.body;
    // The size is checked before parsing, so a body over the cap is never parsed.
    if (body.size() > route.bodyCap)
        throw Failure(Status::PayloadTooLarge, QStringLiteral("body too large"));
    // With the default empty listKey, no list is set apart.
    JsonReader::Result read = JsonReader::read(body, listKey);
    // Text that cannot be parsed and JSON that is not an object, such as an array, both give the
    // same 400.
    if (!read.error.isEmpty() || !read.value.isObject())
        throw Failure(Status::BadRequest, QStringLiteral("body is not a JSON object"));
    return {read.value.toObject(), std::move(read.flaws), std::move(read.list)};
}

QJsonObject objectBody(const HttpRequest &request, const Routes::Route &route)
{
    ObjectBody body = flawedObjectBody(request, route);
    // Only the first flaw is named.
    if (!body.flaws.isEmpty())
        throw Failure(Status::BadRequest, body.flaws.first().describe());
    return body.object;
}

QString requiredText(const QJsonObject &object, const QString &key)
{
    // A missing key reads as undefined, which is not a string and so gives a 400; an empty string
    // is accepted.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw Failure(Status::BadRequest, QStringLiteral("\"%1\" must be text").arg(key));
    return value.toString();
}

QJsonArray requiredArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        throw Failure(Status::BadRequest, QStringLiteral("\"%1\" must be a list").arg(key));
    return value.toArray();
}

std::optional<qint64> queryNumber(const QString &text)
{
    // At most 18 digits, so the largest value, 999,999,999,999,999,999, stays below qint64's
    // maximum of about 9.22e18 and cannot overflow. "042" gives 42, while "-1", "1.5" and "" give
    // nothing.
    constexpr qsizetype maxDigits = 18;
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

bool isSafeName(const QString &name)
{
    // "my-repo.v2" passes, and "a/b" or 101 characters fail; "." and ".." match the pattern and
    // are refused separately.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]{1,100}$"));
    return name != QLatin1String(".") && name != QLatin1String("..") &&
           allowed.match(name).hasMatch();
}

bool isUuidText(const QString &text)
{
    // Hex groups of 8, 4, 4, 4 and 12 characters, with no braces and no check of the version
    // digit.
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(text).hasMatch();
}

} // namespace HttpReply

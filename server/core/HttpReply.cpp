#include "server/core/HttpReply.h"

#include "server/core/ServerLog.h"
#include "store/DatabaseError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace HttpReply {

QHttpServerResponse json(const QJsonObject &body, Status status)
{
    return QHttpServerResponse(body, status);
}

QHttpServerResponse error(Status status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

QHttpServerResponse ok(bool flag)
{
    return json(QJsonObject{{QStringLiteral("ok"), flag}});
}

QHttpServerResponse guard(const std::function<QHttpServerResponse()> &handler)
{
    try {
        return handler();
    } catch (const Failure &failure) {
        return failure.reply();
    } catch (const DatabaseError &failure) {
        qCCritical(serverLog, "database failure: %s", failure.what());
        return error(Status::InternalServerError, QStringLiteral("internal error"));
    } catch (const std::exception &failure) {
        // Nothing may escape into Qt's event loop; the request fails alone.
        qCCritical(serverLog, "request failed: %s", failure.what());
        return error(Status::InternalServerError, QStringLiteral("internal error"));
    }
}

QJsonObject objectBody(const QHttpServerRequest &request, qsizetype cap)
{
    const QByteArray body = request.body();
    if (body.size() > cap)
        throw Failure(Status::PayloadTooLarge, QStringLiteral("body too large"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw Failure(Status::BadRequest, QStringLiteral("body is not a JSON object"));
    return document.object();
}

QString requiredText(const QJsonObject &object, const QString &key)
{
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

bool isSafeName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]{1,100}$"));
    return name != QLatin1String(".") && name != QLatin1String("..") &&
           allowed.match(name).hasMatch();
}

bool isUuidText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(text).hasMatch();
}

} // namespace HttpReply

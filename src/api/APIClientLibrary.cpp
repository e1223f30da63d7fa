/*
 * Holds the account, install, skill-update, filing-rule and search calls. Each one goes through
 * authorized(), whose `send` builds a bearer request on the calling thread and hands it to
 * NetworkCall::decoded with a decoder for the answer. The lambdas capture their arguments by copy,
 * as `send` runs only once the token has been read. The small helpers at the top give the decoders
 * and bodies these calls share.
 */
#include "api/APIClient.h"
#include "api/NetworkCall.h"
#include "api/RequestPath.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The body of a POST that takes no fields.
const QByteArray emptyObject = QByteArrayLiteral("{}");

// Decoder for calls whose answer is not read: the future finishes with nothing.
void ignore(const QJsonValue &)
{}

// {"ok": boolean}; the flag itself is not looked at.
void acknowledged(const QJsonValue &value)
{
    // The flag's value is discarded; only the call through JsonFields is made.
    JsonFields(value, QString()).flag("ok");
}

QString lowerUuid(const QUuid &id)
{
    // The identifier as sent in bodies: no braces, lower case.
    return id.toString(QUuid::WithoutBraces).toLower();
}

} // namespace

QFuture<void> APIClient::deleteAccount() const
{
    return authorized([=](const APIClient &client, const QString &token) {
        // POSTs an empty object; the answer is ignored.
        return NetworkCall::decoded(
            client.bearerRequest(QStringLiteral("api/account/delete"), "POST", emptyObject, token),
            ignore);
    });
}

QFuture<QList<InstallRequest>> APIClient::pendingInstalls() const
{
    return authorized([=](const APIClient &client, const QString &token) {
        return NetworkCall::decoded(
            client.bearerRequest(QStringLiteral("api/installs"), "GET", std::nullopt, token),
            [](const QJsonValue &value) {
                // The answer's "requests" array, each item read by InstallRequest::fromJson.
                return JsonFields(value, QString())
                    .list<InstallRequest>("requests", InstallRequest::fromJson);
            });
    });
}

QFuture<void> APIClient::resolveInstall(const QString &id, bool installed) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        // Checked before the id goes into the path, so an id that is not a single plain segment
        // sends nothing. The error comes from inside `send`, after the token was read.
        if (!RequestPath::isSafeSegment(id))
            throw SyncError::http(0, QStringLiteral("invalid install request id"));
        // `installed` true sends "done", false sends "dismissed".
        const QJsonObject body{{QStringLiteral("state"),
                                installed ? QStringLiteral("done") : QStringLiteral("dismissed")}};
        return NetworkCall::decoded(
            client.bearerRequest(QStringLiteral("api/installs/%1/resolve").arg(id), "POST",
                                 NetworkCall::compact(body), token),
            acknowledged);
    });
}

QFuture<void> APIClient::requestInstall(const QString &owner, const QString &repo) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        const QJsonObject body{{QStringLiteral("owner"), owner}, {QStringLiteral("repo"), repo}};
        return NetworkCall::decoded(
            client.bearerRequest(QStringLiteral("api/installs"), "POST", NetworkCall::compact(body),
                                 token),
            [](const QJsonValue &value) { InstallRequest::fromJson(value); });
    });
}

QFuture<QList<SkillUpdate>> APIClient::skillUpdates(const QList<SkillUpdateQuery> &installed) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        QJsonArray queries;
        // Each installed skill's query goes in order; an empty list sends {"installed":[]}.
        for (const SkillUpdateQuery &query : installed)
            queries.append(query.toJson());
        const QJsonObject body{{QStringLiteral("installed"), queries}};
        return NetworkCall::decoded(client.bearerRequest(QStringLiteral("api/skills/updates"),
                                                         "POST", NetworkCall::compact(body), token),
                                    [](const QJsonValue &value) {
                                        return JsonFields(value, QString())
                                            .list<SkillUpdate>("updates", SkillUpdate::fromJson);
                                    });
    });
}

QFuture<QList<SiteRule>> APIClient::siteRules() const
{
    return authorized([=](const APIClient &client, const QString &token) {
        return NetworkCall::decoded(
            client.bearerRequest(QStringLiteral("api/rules"), "GET", std::nullopt, token),
            [](const QJsonValue &value) {
                return JsonFields(value, QString()).list<SiteRule>("rules", SiteRule::fromJson);
            });
    });
}

QFuture<void> APIClient::deleteSiteRule(const QString &site) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        const QJsonObject body{{QStringLiteral("site"), site}};
        // The site goes in the body, not the path, so it needs no segment check.
        return NetworkCall::decoded(client.bearerRequest(QStringLiteral("api/rules/delete"), "POST",
                                                         NetworkCall::compact(body), token),
                                    acknowledged);
    });
}

QFuture<void> APIClient::undoSiteRule(const QUuid &clipID) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        // The clip goes by its identifier in lower case without braces.
        const QJsonObject body{{QStringLiteral("clipId"), lowerUuid(clipID)}};
        return NetworkCall::decoded(client.bearerRequest(QStringLiteral("api/rules/undo"), "POST",
                                                         NetworkCall::compact(body), token),
                                    acknowledged);
    });
}

QFuture<QList<SearchHit>> APIClient::search(const QString &query, int limit) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        OutgoingRequest request =
            client.bearerRequest(QStringLiteral("api/search"), "GET", std::nullopt, token);
        // Every character outside the unreserved set is escaped, "+" and "&" included, so
        // that no reading of the query can take them for a space or a separator.
        QUrl url = request.request.url();
        // For the query "a+b&c" and limit 20 the query becomes "q=a%2Bb%26c&limit=20". StrictMode
        // takes it as written, with no fixing of the encoding.
        url.setQuery(
            QStringLiteral("q=%1&limit=%2")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(query)), QString::number(limit)),
            QUrl::StrictMode);
        request.request.setUrl(url);
        // The answer's "results" array, each item read by SearchHit::fromJson.
        return NetworkCall::decoded(request, [](const QJsonValue &value) {
            return JsonFields(value, QString()).list<SearchHit>("results", SearchHit::fromJson);
        });
    });
}

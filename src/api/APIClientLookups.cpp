/*
 * Fetches single records from the server: the readable article for a clip and the details of a
 * skill repository. The article call runs inside authorized and gets a bearer request, while the
 * repository call is built with makeRequest after its path segments are checked.
 */
#include "api/APIClient.h"
#include "api/ArticleError.h"
#include "api/NetworkCall.h"
#include "api/RequestPath.h"

QFuture<Article> APIClient::article(const QUuid &id) const
{
    return authorized([=](const APIClient &client, const QString &token) {
        OutgoingRequest request =
            client.bearerRequest(QStringLiteral("api/library/article"), "GET", std::nullopt, token);
        QUrl url = request.request.url();
        // The id goes in lower-case without braces, e.g. id=1b4e28ba-2fa1-11d2-883f-a9a8e4d2f1c0;
        // setQuery replaces the whole query of the URL.
        url.setQuery(QStringLiteral("id=") + id.toString(QUuid::WithoutBraces).toLower());
        request.request.setUrl(url);
        return NetworkCall::start<Article>(request, [](const NetworkCall::Answer &answer) {
            // A 404 becomes ArticleError, so callers can tell "no readable text" apart from other
            // HTTP failures, which carry a short prefix of the body.
            if (answer.status == 404)
                throw ArticleError::none();
            if (!answer.succeeded())
                throw SyncError::http(answer.status,
                                      SyncError::bodyPrefix(answer.body, SyncError::shortPrefix));
            return Article::fromJson(JsonFields::parse(answer.body));
        });
    });
}

QFuture<SkillRepoDetail> APIClient::skillRepo(const QString &owner, const QString &repo) const
{
    return NetworkCall::guarded([&] {
        // Owner and repo are put into the path by arg() without escaping, so each must pass the
        // segment check before any request is built; a failure is reported with status 0.
        if (!RequestPath::isSafeSegment(owner) || !RequestPath::isSafeSegment(repo))
            throw SyncError::http(0, QStringLiteral("invalid repository name"));
        return NetworkCall::decoded(
            makeRequest(QStringLiteral("api/skills/%1/%2").arg(owner, repo), "GET", std::nullopt,
                        false),
            [](const QJsonValue &value) { return SkillRepoDetail::fromJson(value); });
    });
}

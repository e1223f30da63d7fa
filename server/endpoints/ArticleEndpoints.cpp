/*
 * Answers the article route without holding the serving thread. The request is checked here, then
 * queued to the article service's thread. The service's callback there turns the outcome into an
 * HTTP answer through the responder.
 */
#include "server/endpoints/ArticleEndpoints.h"

#include "server/core/HttpReply.h"
#include "server/core/PeerNetwork.h"
#include "server/core/Routes.h"
#include "server/core/ServerLog.h"

#include <QUrlQuery>

using HttpReply::Status;

namespace {

// Maps the outcome to an answer: None becomes 404 and Busy becomes 503. Found becomes a JSON body
// with markdown, minutes, words and source, plus title and byline only when present.
HttpAnswer replyOf(ArticleService::Outcome outcome, const ArticleText &article)
{
    switch (outcome) {
    case ArticleService::Outcome::None:
        return HttpReply::error(Status::NotFound, QStringLiteral("no article"));
    case ArticleService::Outcome::Busy:
        return HttpReply::error(Status::ServiceUnavailable, QStringLiteral("busy; try again"));
    case ArticleService::Outcome::Found:
        break;
    }
    QJsonObject body{{QStringLiteral("markdown"), article.markdown},
                     {QStringLiteral("minutes"), QJsonValue(article.minutes)},
                     {QStringLiteral("words"), QJsonValue(article.words)},
                     {QStringLiteral("source"), article.source}};
    if (article.title)
        body.insert(QStringLiteral("title"), *article.title);
    if (article.byline)
        body.insert(QStringLiteral("byline"), *article.byline);
    return HttpReply::json(body);
}

} // namespace

ArticleEndpoints::ArticleEndpoints(const BearerAuth &auth, ArticleService &articles)
    : m_auth(auth)
    , m_articles(articles)
{}

void ArticleEndpoints::addRoutes(HttpRouter &router)
{
    router.addAsync(Routes::article, [this](const HttpRequest &request, HttpResponder respond) {
        article(request, std::move(respond));
    });
}

void ArticleEndpoints::article(const HttpRequest &request, HttpResponder respond)
{
    try {
        // optionalAccount is used so that a missing session is answered here with 401 through the
        // responder, like the other early refusals.
        const std::optional<ServerAccount> account = m_auth.optionalAccount(request);
        const QString id = request.query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        if (!account) {
            respond(HttpReply::error(Status::Unauthorized, QStringLiteral("unauthorized")));
            return;
        }
        if (!HttpReply::isUuidText(id)) {
            respond(HttpReply::error(Status::BadRequest, QStringLiteral("\"id\" must be a UUID")));
            return;
        }
        // The service lives on its own thread, and answers there.
        QMetaObject::invokeMethod(
            &m_articles,
            [this, account = account->id, address = PeerNetwork::of(request.peer).toString(),
             site = PeerNetwork::siteOf(request.peer).toString(), id = id.toLower(), respond] {
                // The id is lowercased and the peer's network and site are made text before
                // capture, so the queued call carries plain values besides this and the responder.
                m_articles.article(
                    account, address, site, id,
                    [respond](ArticleService::Outcome outcome, const ArticleText &article) {
                        respond(replyOf(outcome, article));
                    });
            },
            Qt::QueuedConnection);
    } catch (const std::exception &failure) {
        // A throw while checking or queuing still gets a 500 through the responder. Anything that
        // fails later on the service's thread is not caught here.
        qCCritical(serverLog, "article request failed: %s", failure.what());
        respond(HttpReply::error(Status::InternalServerError, QStringLiteral("internal error")));
    }
}

#include "server/endpoints/ArticleEndpoints.h"

#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "server/core/ServerLog.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>

using HttpReply::Status;

namespace {

QHttpServerResponse replyOf(ArticleService::Outcome outcome, const ArticleText &article)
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

void ArticleEndpoints::addRoutes(QHttpServer &server)
{
    server.route(Routes::article.path, Routes::article.method,
                 [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                     article(request, std::move(responder));
                 });
}

void ArticleEndpoints::article(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    // The responder outlives this call; its socket goes away if the client leaves first.
    auto kept = std::make_shared<QHttpServerResponder>(std::move(responder));
    QPointer<QTcpSocket> socket = kept->socket();
    const auto answer = [kept, socket](const QHttpServerResponse &reply) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            reply.write(std::move(*kept));
    };
    try {
        const std::optional<ServerAccount> account = m_auth.optionalAccount(request);
        const QString id = request.query().queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        if (!account) {
            answer(HttpReply::error(Status::Unauthorized, QStringLiteral("unauthorized")));
            return;
        }
        if (!HttpReply::isUuidText(id)) {
            answer(HttpReply::error(Status::BadRequest, QStringLiteral("\"id\" must be a UUID")));
            return;
        }
        m_articles.article(account->id, id.toLower(),
                           [answer](ArticleService::Outcome outcome, const ArticleText &article) {
                               answer(replyOf(outcome, article));
                           });
    } catch (const std::exception &failure) {
        qCCritical(serverLog, "article request failed: %s", failure.what());
        answer(HttpReply::error(Status::InternalServerError, QStringLiteral("internal error")));
    }
}

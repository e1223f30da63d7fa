#pragma once

#include "server/articles/ArticleService.h"
#include "server/core/BearerAuth.h"

#include <QHttpServer>

// The readable text of a clip's page. The answer may wait for the page; the serving thread
// does not.
class ArticleEndpoints
{
public:
    ArticleEndpoints(const BearerAuth &auth, ArticleService &articles);

    void addRoutes(QHttpServer &server);

private:
    void article(const QHttpServerRequest &request, QHttpServerResponder &&responder);

    const BearerAuth &m_auth;
    ArticleService &m_articles;
};

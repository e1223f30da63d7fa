#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/articles/ArticleService.h"
#include "server/core/HttpRouter.h"

// The readable text of a clip's page. The answer may wait for the page; the serving thread
// does not.
class ArticleEndpoints
{
public:
    ArticleEndpoints(const BearerAuth &auth, ArticleService &articles);

    void addRoutes(HttpRouter &router);

private:
    void article(const HttpRequest &request, HttpResponder respond);

    const BearerAuth &m_auth;
    ArticleService &m_articles;
};

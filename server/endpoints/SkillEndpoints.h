/*
 * Holds the auth and catalogue services by reference and registers the repository and update
 * routes.
 */
#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/catalogue/SkillCatalogue.h"
#include "server/core/HttpRouter.h"

// Skill repositories and skill updates, from the operator's catalogue.
class SkillEndpoints
{
public:
    SkillEndpoints(const BearerAuth &auth, const SkillCatalogue &catalogue);

    void addRoutes(HttpRouter &router);

    // The most "installed" entries one update check may send. A longer list is answered with 413.
    static constexpr qsizetype maxQueries = 1000;

private:
    HttpAnswer repository(const QString &owner, const QString &repo) const;
    HttpAnswer updates(const HttpRequest &request) const;

    const BearerAuth &m_auth;
    const SkillCatalogue &m_catalogue;
};

#pragma once

#include "server/catalogue/SkillCatalogue.h"
#include "server/core/BearerAuth.h"

#include <QHttpServer>

// Skill repositories and skill updates, from the operator's catalogue.
class SkillEndpoints
{
public:
    SkillEndpoints(const BearerAuth &auth, const SkillCatalogue &catalogue);

    void addRoutes(QHttpServer &server);

    static constexpr qsizetype maxQueries = 1000;

private:
    QHttpServerResponse repository(const QString &owner, const QString &repo) const;
    QHttpServerResponse updates(const QHttpServerRequest &request) const;

    const BearerAuth &m_auth;
    const SkillCatalogue &m_catalogue;
};

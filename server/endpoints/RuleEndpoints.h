#pragma once

#include "server/core/BearerAuth.h"
#include "server/filing/RuleBook.h"

#include <QHttpServer>

class ChangeHub;
class FilingService;

// The filing rules learned from the user's moves: list, delete, undo.
class RuleEndpoints
{
public:
    RuleEndpoints(const BearerAuth &auth, RuleBook &rules, FilingService &filing, ChangeHub &hub);

    void addRoutes(QHttpServer &server);

private:
    QHttpServerResponse list(const QHttpServerRequest &request) const;
    QHttpServerResponse remove(const QHttpServerRequest &request);
    QHttpServerResponse undo(const QHttpServerRequest &request);

    const BearerAuth &m_auth;
    RuleBook &m_rules;
    FilingService &m_filing;
    ChangeHub &m_hub;
};

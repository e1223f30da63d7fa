/*
 * Declares the rule handlers. FilingService and ChangeHub are only forward-declared here, and all
 * four collaborators are held by reference, so they must outlive this object.
 */
#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/core/HttpRouter.h"
#include "server/filing/RuleBook.h"

class ChangeHub;
class FilingService;

// The filing rules learned from the user's moves: list, delete, undo.
class RuleEndpoints
{
public:
    RuleEndpoints(const BearerAuth &auth, RuleBook &rules, FilingService &filing, ChangeHub &hub);

    void addRoutes(HttpRouter &router);

private:
    HttpAnswer list(const HttpRequest &request) const;
    HttpAnswer remove(const HttpRequest &request);
    HttpAnswer undo(const HttpRequest &request);

    const BearerAuth &m_auth;
    RuleBook &m_rules;
    FilingService &m_filing;
    ChangeHub &m_hub;
};

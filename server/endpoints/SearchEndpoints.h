/*
 * Holds the auth and search services by reference and registers the one search route.
 */
#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/core/HttpRouter.h"
#include "server/sync/ClipSearch.h"

// Search over the account's clips.
class SearchEndpoints
{
public:
    SearchEndpoints(const BearerAuth &auth, const ClipSearch &search);

    void addRoutes(HttpRouter &router);

    // Used when the request gives no "limit".
    static constexpr int defaultLimit = 20;
    // Asked limits above this are clamped down to it.
    static constexpr int maxLimit = 100;

private:
    HttpAnswer search(const HttpRequest &request) const;

    const BearerAuth &m_auth;
    const ClipSearch &m_search;
};

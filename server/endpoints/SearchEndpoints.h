#pragma once

#include "server/core/BearerAuth.h"
#include "server/sync/ClipSearch.h"

#include <QHttpServer>

// Search over the account's clips.
class SearchEndpoints
{
public:
    SearchEndpoints(const BearerAuth &auth, const ClipSearch &search);

    void addRoutes(QHttpServer &server);

    static constexpr int defaultLimit = 20;
    static constexpr int maxLimit = 100;

private:
    QHttpServerResponse search(const QHttpServerRequest &request) const;

    const BearerAuth &m_auth;
    const ClipSearch &m_search;
};

/*
 * Holds references to the services that push and pull use, and registers the two sync routes.
 */
#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/core/HttpRouter.h"
#include "server/sync/SyncStore.h"

class ChangeHub;
class FilingService;

// Push and pull.
class SyncEndpoints
{
public:
    SyncEndpoints(const BearerAuth &auth, SyncStore &clips, FilingService &filing, ChangeHub &hub,
                  int pageSize);

    void addRoutes(HttpRouter &router);

    // A push with more clips than this is refused with 413 before any clip is read.
    static constexpr qsizetype maxClipsPerPush = 1000;

private:
    HttpAnswer push(HttpRequest &&request);
    HttpAnswer pull(const HttpRequest &request) const;

    const BearerAuth &m_auth;
    SyncStore &m_clips;
    FilingService &m_filing;
    ChangeHub &m_hub;
    // Passed to SyncStore::pull as the most clips a page asks for.
    int m_pageSize;
};

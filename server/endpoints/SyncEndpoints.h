#pragma once

#include "server/core/BearerAuth.h"
#include "server/sync/SyncStore.h"

#include <QHttpServer>

class ChangeHub;
class FilingService;

// Push and pull.
class SyncEndpoints
{
public:
    SyncEndpoints(const BearerAuth &auth, SyncStore &clips, FilingService &filing, ChangeHub &hub,
                  int pageSize);

    void addRoutes(QHttpServer &server);

    static constexpr qsizetype maxClipsPerPush = 1000;

private:
    QHttpServerResponse push(const QHttpServerRequest &request);
    QHttpServerResponse pull(const QHttpServerRequest &request) const;

    const BearerAuth &m_auth;
    SyncStore &m_clips;
    FilingService &m_filing;
    ChangeHub &m_hub;
    int m_pageSize;
};

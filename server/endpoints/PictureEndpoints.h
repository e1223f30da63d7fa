#pragma once

#include "server/core/BearerAuth.h"
#include "server/sync/PictureStore.h"

#include <QHttpServer>

class ChangeHub;

// Clip pictures up and down, JPEG only.
class PictureEndpoints
{
public:
    PictureEndpoints(const BearerAuth &auth, PictureStore &pictures, ChangeHub &hub);

    void addRoutes(QHttpServer &server);

private:
    QHttpServerResponse upload(const QString &id, const QHttpServerRequest &request);
    QHttpServerResponse download(const QString &id, const QHttpServerRequest &request) const;

    const BearerAuth &m_auth;
    PictureStore &m_pictures;
    ChangeHub &m_hub;
};

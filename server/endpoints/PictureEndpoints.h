/*
 * Declares the picture handlers, which borrow the authenticator, picture store and change hub by
 * reference, so all three must outlive the object whose routes capture this.
 */
#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/core/HttpRouter.h"
#include "server/sync/PictureStore.h"

class ChangeHub;

// Clip pictures up and down, JPEG only.
class PictureEndpoints
{
public:
    PictureEndpoints(const BearerAuth &auth, PictureStore &pictures, ChangeHub &hub);

    void addRoutes(HttpRouter &router);

private:
    HttpAnswer upload(const QString &id, const HttpRequest &request);
    HttpAnswer download(const QString &id, const HttpRequest &request) const;

    const BearerAuth &m_auth;
    PictureStore &m_pictures;
    ChangeHub &m_hub;
};

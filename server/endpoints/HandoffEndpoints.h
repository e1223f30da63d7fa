#pragma once

#include "server/accounts/BearerAuth.h"
#include "server/accounts/HandoffStore.h"
#include "server/core/HttpRouter.h"
#include "server/endpoints/SignInCompletion.h"

#include <QUrl>

// Browser sign-in: the offered providers, the start, the page the browser opens, and the
// finish that trades the one-time code and the verifier for a session. The development
// provider stands in for "google" and returns to the app at once.
class HandoffEndpoints
{
public:
    HandoffEndpoints(const BearerAuth &auth, SignInCompletion &completion, HandoffStore &handoffs,
                     QUrl publicBase, bool devProvider);

    void addRoutes(HttpRouter &router);

    // The app's address that the browser returns to.
    static constexpr QLatin1String callback{"quillmoor://auth"};

private:
    HttpAnswer providers() const;
    HttpAnswer start(const HttpRequest &request);
    HttpAnswer page(const QString &pageId, const HttpRequest &request);
    HttpAnswer finish(const HttpRequest &request);

    bool offers(const QString &provider) const;
    static HttpAnswer backToApp(const QString &item, const QString &value);

    const BearerAuth &m_auth;
    SignInCompletion &m_completion;
    HandoffStore &m_handoffs;
    QUrl m_publicBase;
    bool m_devProvider;
};

#pragma once

#include "library/LibraryTestSupport.h"
#include "platform/UrlOpener.h"
#include "ui/onboarding/model/SignInEnvironment.h"
#include "ui/onboarding/model/SignInFormState.h"
#include "ui/shell/UrlRouter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

// Plays the browser: fetches the sign-in page, with the query the test chose, and routes
// the address the page sends it to, as the desktop would hand it to the application.
class BrowserOpener final : public UrlOpener
{
public:
    URLRouter *router = nullptr;
    QString query;
    QList<QUrl> opened;

protected:
    bool launch(const QUrl &address) override
    {
        opened.append(address);
        QUrl page = address;
        if (!query.isEmpty())
            page.setQuery(query);
        QNetworkRequest request(page);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            router->route(QString::fromUtf8(reply->rawHeader("Location")));
        });
        return true;
    }

private:
    QNetworkAccessManager m_network;
};

// A library model of its own, with or without a server, and the sign-in form's way out to
// a browser that the test plays.
class SignInFixture
{
public:
    explicit SignInFixture(const std::optional<QUrl> &apiBase = std::nullopt)
        : library(apiBase)
        , apiBase(apiBase)
    {
        opener.router = &router;
    }

    SignInEnvironment environment()
    {
        return SignInEnvironment{
            .apiBase = apiBase,
            .client =
                ClientEnvironment{library.secrets, library.folder.path(), QStringLiteral("form")},
            .openInBrowser = [this](const QUrl &page) { return router.signInInBrowser(page); },
            .cancelInBrowser = [this] { router.cancelSignIn(); },
        };
    }

    LibraryModel &model() { return *library.model; }
    SignInParts parts()
    {
        return {.sync = model().sync(),
                .server = model().serverOperations(),
                .syncState = model().syncState()};
    }

    // The address the stored token is signed in to; none while there is no token yet.
    std::optional<QString> emailOnServer()
    {
        try {
            return accountOnServer().email;
        } catch (...) {
            return std::nullopt;
        }
    }

    // The account the engine's stored token belongs to, as the server tells it.
    AccountInfo accountOnServer()
    {
        const APIClient viewer(*apiBase, ClientEnvironment{library.secrets, library.folder.path(),
                                                           QStringLiteral("viewer")});
        return settled(viewer.account());
    }

    ModelFixture library;
    std::optional<QUrl> apiBase;
    BrowserOpener opener;
    URLRouter router{opener};
};

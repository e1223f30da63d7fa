/*
 * Runs browser sign-in in three steps. start records the provider, an S256 challenge and the
 * calling account, then returns a page URL under the public base. page looks up that start and,
 * for the development provider only, sends a one-time code back to the app's callback. finish
 * checks the verifier's form, redeems code and verifier, and hands the grant to SignInCompletion
 * for a session.
 */
#include "server/endpoints/HandoffEndpoints.h"

#include "server/core/HttpReply.h"
#include "server/core/Routes.h"

#include <QRegularExpression>
#include <QUrlQuery>

using HttpReply::Failure;
using HttpReply::Status;

namespace {

const QLatin1String google("google");
const QLatin1String apple("apple");

// Accepts only 43 to 128 characters drawn from letters, digits and . _ ~ -, so redeem never sees a
// verifier of any other form.
bool isVerifier(const QString &verifier)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9._~-]{43,128}$"));
    return form.match(verifier).hasMatch();
}

} // namespace

HandoffEndpoints::HandoffEndpoints(const BearerAuth &auth, SignInCompletion &completion,
                                   HandoffStore &handoffs, QUrl publicBase, bool devProvider)
    : m_auth(auth)
    , m_completion(completion)
    , m_handoffs(handoffs)
    , m_publicBase(std::move(publicBase))
    , m_devProvider(devProvider)
{}

void HandoffEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::providers, [this](const HttpRequest &) { return providers(); });
    router.add(Routes::handoffStart, [this](const HttpRequest &request) { return start(request); });
    router.add(Routes::handoffPage, [this](const HttpRequest &request) {
        return page(request.arguments.at(0), request);
    });
    router.add(Routes::handoffFinish,
               [this](const HttpRequest &request) { return finish(request); });
}

HttpAnswer HandoffEndpoints::providers() const
{
    return HttpReply::json({{google, offers(google)}, {apple, offers(apple)}});
}

HttpAnswer HandoffEndpoints::start(const HttpRequest &request)
{
    const ServerAccount caller = m_auth.require(request);
    const QJsonObject body = HttpReply::objectBody(request, Routes::handoffStart);
    const QString provider = HttpReply::requiredText(body, QStringLiteral("provider"));
    const QString challenge = HttpReply::requiredText(body, QStringLiteral("challenge"));
    // The name is checked before offers, so an unknown provider answers 400 while a known but
    // unavailable one answers 503.
    if (provider != google && provider != apple)
        throw Failure(Status::BadRequest, QStringLiteral("unknown provider"));
    if (!HandoffStore::isBase64UrlKey(challenge))
        throw Failure(Status::BadRequest,
                      QStringLiteral("the challenge must be an S256 challenge"));
    if (!offers(provider))
        throw Failure(Status::ServiceUnavailable, QStringLiteral("provider not available"));
    const QString pageId = m_handoffs.start({provider, challenge, caller.id});
    QUrl url = m_publicBase;
    // The page path is appended to the base's own path; a base path of /api yields
    // /api/auth-handoff/<id>.
    url.setPath(url.path() + QStringLiteral("/auth-handoff/") + pageId);
    return HttpReply::json({{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
}

HttpAnswer HandoffEndpoints::page(const QString &pageId, const HttpRequest &request)
{
    // Every outcome of the page goes back to the app as a redirect carrying an error or code item,
    // never as an HTTP error status.
    const std::optional<HandoffStore::Started> started = m_handoffs.takeStart(pageId);
    if (!started)
        return backToApp(QStringLiteral("error"), QStringLiteral("expired"));
    // Only the development provider completes a page; a google start without it, or any apple
    // start, returns unavailable.
    if (started->provider != google || !m_devProvider)
        return backToApp(QStringLiteral("error"), QStringLiteral("unavailable"));

    // The development provider: "deny" plays a user who refuses, "login" picks who signs in.
    const QUrlQuery query = request.query;
    if (query.hasQueryItem(QStringLiteral("deny")))
        return backToApp(QStringLiteral("error"), QStringLiteral("access_denied"));
    static const QRegularExpression loginForm(QStringLiteral("^[a-z0-9._-]{1,64}$"));
    const QString login = query.hasQueryItem(QStringLiteral("login"))
                              ? query.queryItemValue(QStringLiteral("login"), QUrl::FullyDecoded)
                              : QStringLiteral("developer");
    if (!loginForm.match(login).hasMatch())
        return backToApp(QStringLiteral("error"), QStringLiteral("invalid_request"));
    const SignInIdentity identity{google, QStringLiteral("dev:") + login,
                                  login + QStringLiteral("@dev.invalid")};
    return backToApp(QStringLiteral("code"), m_handoffs.issueCode(*started, identity));
}

HttpAnswer HandoffEndpoints::finish(const HttpRequest &request)
{
    const QJsonObject body = HttpReply::objectBody(request, Routes::handoffFinish);
    const QString code = HttpReply::requiredText(body, QStringLiteral("code"));
    const QString verifier = HttpReply::requiredText(body, QStringLiteral("verifier"));
    if (!isVerifier(verifier))
        throw Failure(Status::BadRequest, QStringLiteral("malformed verifier"));
    // An absent grant from redeem answers 401, with one message for every reason.
    const std::optional<HandoffStore::Grant> grant = m_handoffs.redeem(code, verifier);
    if (!grant)
        throw Failure(Status::Unauthorized, QStringLiteral("invalid or expired code"));
    // finish needs no bearer session: the grant carries the account recorded at start, passed to
    // signIn with the identity and the peer.
    return m_completion.signIn(grant->identity, grant->account, request.peer);
}

// Only google with the development provider switched on is offered; apple is never offered.
bool HandoffEndpoints::offers(const QString &provider) const
{
    return provider == google && m_devProvider;
}

HttpAnswer HandoffEndpoints::backToApp(const QString &item, const QString &value)
{
    // The browser is sent to the app's callback with exactly one query item. The small HTML body
    // matters only if the redirect is not followed, and the headers keep the URL out of caches and
    // referrers.
    QUrl target{QString(callback)};
    QUrlQuery query;
    query.addQueryItem(item, value);
    target.setQuery(query);
    HttpAnswer response{Status::Found,
                        QByteArrayLiteral("text/html; charset=utf-8"),
                        QByteArrayLiteral("<!doctype html><title>Quillmoor</title>"
                                          "<p>Returning to Quillmoor…</p>"),
                        {}};
    response.setHeader("Location", target.toEncoded());
    response.setHeader("Cache-Control", "no-store");
    response.setHeader("Referrer-Policy", "no-referrer");
    return response;
}

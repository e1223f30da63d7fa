/*
 * Tests the browser sign-in hand-off against a server started with a development provider. The app
 * starts a hand-off with a PKCE challenge and gets back a page address. Opening that page
 * redirects to the app's callback with a one-time code, or with an error. Finishing with the code
 * and the matching verifier signs in, and the new token comes back in the set-auth-token header.
 * The tests cover refusal, single use of the page and of the code, carrying the anonymous library
 * into the new account, and malformed starts.
 */
#include "ServerFixture.h"

#include <QCryptographicHash>
#include <QUrlQuery>

namespace {

// The verifier and challenge of RFC 7636, appendix B.
const QString verifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
const QString challenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");

class HandoffTest : public ServerTest
{
protected:
    QStringList serverArguments() const override { return {"--dev-provider"}; }

    // The start call is made under the anonymous session's token; the url it returns is the page a
    // browser would open.
    QString startAddress(const QString &token)
    {
        const HttpProbe::Reply reply =
            http->post("/api/auth-handoff/start",
                       QJsonObject{{"provider", "google"}, {"challenge", challenge}}, token);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json().value("url").toString();
    }

    // Opens the hand-off page as a browser would and reads where it sends the browser.
    QUrl followPage(const QString &address)
    {
        // The page answers with a redirect, not content, and its Location header carries the
        // callback whose query holds either a code or an error.
        const HttpProbe::Reply page = http->get(address);
        EXPECT_EQ(page.status, 302);
        return QUrl::fromEncoded(page.header("Location"));
    }

    static QString item(const QUrl &callback, const QString &name)
    {
        // FullyDecoded returns a percent-encoded value exactly as the server put it in.
        return QUrlQuery(callback).queryItemValue(name, QUrl::FullyDecoded);
    }

    HttpProbe::Reply finish(const QString &code, const QString &withVerifier)
    {
        return http->post("/api/auth-handoff/finish",
                          QJsonObject{{"code", code}, {"verifier", withVerifier}});
    }
};

TEST(PkceTest, TheExampleChallengeIsTheBase64UrlSha256OfItsVerifier)
{
    const QByteArray digest =
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    // A SHA-256 digest is 32 bytes, which base64url without padding writes as the 43-character
    // challenge.
    EXPECT_EQ(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              challenge.toLatin1());
}

TEST_F(HandoffTest, OffersTheDevelopmentProviderAsGoogle)
{
    const QJsonObject providers = http->get("/api/sign-in/providers").json();

    // The development provider is listed under the first provider's key, and the other key stays
    // false.
    EXPECT_EQ(providers, (QJsonObject{{"google", true}, {"apple", false}}));
}

TEST_F(HandoffTest, SignsInThroughTheBrowserWithTheVerifier)
{
    const QString anonymous = anonymousToken();
    const QString address = startAddress(anonymous);
    ASSERT_TRUE(address.startsWith(server->baseUrl().toString() + "/auth-handoff/"))
        << address.toStdString();

    const QUrl callback = followPage(address);
    // The redirect must go to the app's own scheme and its auth host, not back to the server.
    ASSERT_EQ(callback.scheme(), "quillmoor");
    ASSERT_EQ(callback.host(), "auth");
    const HttpProbe::Reply finished = finish(item(callback, "code"), verifier);

    ASSERT_EQ(finished.status, 200) << finished.body.toStdString();
    // The token from finishing opens an account that is no longer anonymous and carries the
    // development provider's email.
    const QJsonObject signedIn = account(QString::fromLatin1(finished.header("set-auth-token")));
    EXPECT_FALSE(signedIn.value("anonymous").toBool());
    EXPECT_EQ(signedIn.value("email").toString(), "developer@dev.invalid");
}

TEST_F(HandoffTest, ReturnsTheUsersRefusalToTheApp)
{
    // deny=1 on the page makes the provider refuse, so the callback carries access_denied instead
    // of a code.
    const QUrl callback = followPage(startAddress(anonymousToken()) + "?deny=1");

    EXPECT_EQ(callback.toString(), "quillmoor://auth?error=access_denied");
}

TEST_F(HandoffTest, APageServesOnce)
{
    const QString address = startAddress(anonymousToken());
    followPage(address);

    // A second visit to the same page is redirected with error=expired instead of a new code.
    EXPECT_EQ(item(followPage(address), "error"), "expired");
}

TEST_F(HandoffTest, AWrongVerifierFailsAndUsesTheCodeUp)
{
    const QString code = item(followPage(startAddress(anonymousToken())), "code");

    // A wrong verifier of the same 43-character length is refused and uses the code up, so the
    // right verifier is refused afterwards.
    EXPECT_EQ(finish(code, QString(43, u'a')).status, 401);
    EXPECT_EQ(finish(code, verifier).status, 401);
}

TEST_F(HandoffTest, ACodeSignsInOnce)
{
    const QString code = item(followPage(startAddress(anonymousToken())), "code");

    EXPECT_EQ(finish(code, verifier).status, 200);
    EXPECT_EQ(finish(code, verifier).status, 401);
}

TEST_F(HandoffTest, CarriesTheStartingLibraryIntoTheSignedInAccount)
{
    const QString anonymous = anonymousToken();
    const QString clipId = newId().toLower();
    // The clip is pushed under the anonymous session that starts the hand-off, so finding it under
    // the new token shows the library was carried over.
    push(anonymous, {wireClip(clipId, "copied before the browser sign-in", at(1))});

    const QString code = item(followPage(startAddress(anonymous)), "code");
    const QString token = QString::fromLatin1(finish(code, verifier).header("set-auth-token"));

    EXPECT_EQ(pullAll(token).value(clipId).value("text").toString(),
              "copied before the browser sign-in");
}

TEST_F(HandoffTest, RefusesMalformedStarts)
{
    const QString token = anonymousToken();
    const auto start = [&](const QString &provider, const QString &withChallenge) {
        return http
            ->post("/api/auth-handoff/start",
                   QJsonObject{{"provider", provider}, {"challenge", withChallenge}}, token)
            .status;
    };

    // A known provider that is not configured gives 503, an unknown provider gives 400, and a
    // challenge of the wrong form gives 400.
    EXPECT_EQ(start("apple", challenge), 503);
    EXPECT_EQ(start("github", challenge), 400);
    EXPECT_EQ(start("google", "short"), 400);
}

using PlainHandoffTest = ServerTest;

TEST_F(PlainHandoffTest, OffersNoProviderWithoutOne)
{
    // Without --dev-provider, both providers are reported unavailable.
    EXPECT_EQ(http->get("/api/sign-in/providers").json(),
              (QJsonObject{{"google", false}, {"apple", false}}));
}

} // namespace

/*
 * Drives the server over HTTP through the ServerTest fixture to test sign-in by an emailed code.
 * It sends codes, reads them back with mailedCode, and signs in with them, checking status codes,
 * the set-auth-token header, and the account and clips each token sees. It also covers wrong
 * codes, a per-address send limit, and how an anonymous library's clips and media merge into the
 * signed-in account.
 */
#include "ServerFixture.h"

namespace {

using EmailSignInTest = ServerTest;

const QByteArray jpeg("\xFF\xD8\xFF\xE0 a small picture \xFF\xD9", 22);

TEST_F(EmailSignInTest, MailsASixDigitCodeThatSignsIn)
{
    const QString anonymous = anonymousToken();

    // The address goes out padded and mixed-case, yet the code is read back at the trimmed,
    // lowercased address.
    const HttpProbe::Reply sent =
        http->post("/api/auth/email-otp/send-verification-otp",
                   QJsonObject{{"email", " Ann@Example.COM "}, {"type", "sign-in"}}, anonymous);
    ASSERT_EQ(sent.status, 200);
    EXPECT_TRUE(sent.json().contains("ok"));
    const QString code = mailedCode("ann@example.com");
    ASSERT_EQ(code.size(), 6);

    const HttpProbe::Reply verified =
        http->post("/api/auth/sign-in/email-otp",
                   QJsonObject{{"email", "ann@example.com"}, {"otp", code}}, anonymous);
    ASSERT_EQ(verified.status, 200);
    // The new session arrives only as this header and must differ from the anonymous token.
    const QString token = QString::fromLatin1(verified.header("set-auth-token"));
    EXPECT_NE(token, anonymous);
    const QJsonObject signedIn = account(token);
    EXPECT_FALSE(signedIn.value("anonymous").toBool());
    EXPECT_EQ(signedIn.value("email").toString(), "ann@example.com");
}

TEST_F(EmailSignInTest, TwoLibrariesVerifyingOneAddressShareTheUser)
{
    // Two separate anonymous libraries each get their own token but end up on one user.
    const QString first = signInByEmail(anonymousToken(), "ann@example.com");
    const QString second = signInByEmail(anonymousToken(), "ann@example.com");

    EXPECT_NE(first, second);
    EXPECT_EQ(account(first).value("userId"), account(second).value("userId"));
}

TEST_F(EmailSignInTest, AWrongCodeIsRefusedAndFiveWrongTriesUseTheCodeUp)
{
    const QString anonymous = anonymousToken();
    http->post("/api/auth/email-otp/send-verification-otp",
               QJsonObject{{"email", "ann@example.com"}, {"type", "sign-in"}}, anonymous);
    const QString code = mailedCode("ann@example.com");
    // Chosen so it can never equal the mailed code.
    const QString wrong = code == "000000" ? "111111" : "000000";

    // Each refusal must set no token and must not echo the address back.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const HttpProbe::Reply refused =
            http->post("/api/auth/sign-in/email-otp",
                       QJsonObject{{"email", "ann@example.com"}, {"otp", wrong}}, anonymous);
        EXPECT_EQ(refused.status, 401);
        EXPECT_TRUE(refused.header("set-auth-token").isEmpty());
        EXPECT_FALSE(refused.body.contains("ann@example.com"));
    }
    // After five wrong tries even the right code is refused.
    const HttpProbe::Reply late =
        http->post("/api/auth/sign-in/email-otp",
                   QJsonObject{{"email", "ann@example.com"}, {"otp", code}}, anonymous);

    EXPECT_EQ(late.status, 401);
    EXPECT_TRUE(account(anonymous).value("anonymous").toBool()); // the old session still works
}

TEST_F(EmailSignInTest, RefusesWhatIsNoAddressWithoutEchoingIt)
{
    const HttpProbe::Reply reply =
        http->post("/api/auth/email-otp/send-verification-otp",
                   QJsonObject{{"email", "not an address"}, {"type", "sign-in"}}, anonymousToken());

    EXPECT_EQ(reply.status, 400);
    EXPECT_FALSE(reply.body.contains("not an address"));
}

class LimitedCodeSendsTest : public ServerTest
{
protected:
    // The server is started allowing 2 code sends, so a third send to one address gets 429 while
    // another address still gets 200.
    QStringList serverArguments() const override { return {"--code-sends", "2"}; }
};

TEST_F(LimitedCodeSendsTest, LimitsTheCodesSentToOneAddress)
{
    const QString token = anonymousToken();
    const QJsonObject body{{"email", "ann@example.com"}, {"type", "sign-in"}};

    EXPECT_EQ(http->post("/api/auth/email-otp/send-verification-otp", body, token).status, 200);
    EXPECT_EQ(http->post("/api/auth/email-otp/send-verification-otp", body, token).status, 200);
    EXPECT_EQ(http->post("/api/auth/email-otp/send-verification-otp", body, token).status, 429);
    const QJsonObject other{{"email", "bob@example.com"}, {"type", "sign-in"}};
    EXPECT_EQ(http->post("/api/auth/email-otp/send-verification-otp", other, token).status, 200);
}

TEST_F(EmailSignInTest, KeepsTheAnonymousLibraryAcrossSignIn)
{
    const QString anonymous = anonymousToken();
    const QString clipId = newId().toLower();
    const QString pictureId = newId().toLower();
    // The image clip carries no text; its bytes are uploaded afterwards with a PUT under the same
    // id.
    push(anonymous, {wireClip(clipId, "made before signing in", at(1)),
                     wireClip(pictureId, "", at(2), {{"kind", "image"}})});
    ASSERT_EQ(http->put("/api/media/" + pictureId, jpeg, "image/jpeg", anonymous).status, 200);

    const QString token = signInByEmail(anonymous, "ann@example.com");

    const QHash<QString, QJsonObject> clips = pullAll(token);
    EXPECT_EQ(clips.value(clipId).value("text").toString(), "made before signing in");
    // The picture stays reachable under the new token at the same id.
    EXPECT_EQ(clips.value(pictureId).value("imageUrl").toString(), "media:" + pictureId);
    EXPECT_EQ(http->get("/api/media/" + pictureId, token).body, jpeg);
    EXPECT_EQ(http->get("/api/account", anonymous).status, 401); // the anonymous account is gone
}

TEST_F(EmailSignInTest, SettlesAClashOnOneIdentifierByUpdateTime)
{
    // For older, the account copy at 20 beats the library copy at 5. For newer, the library copy
    // at 30 beats the account copy at 1. So whichever side was updated later wins on each id.
    const QString older = newId().toLower();
    const QString newer = newId().toLower();
    const QString signedIn = signInByEmail(anonymousToken(), "ann@example.com");
    push(signedIn, {wireClip(older, "account copy, newer", at(20)),
                    wireClip(newer, "account copy, older", at(1))});
    const QString anonymous = anonymousToken();
    push(anonymous, {wireClip(older, "library copy, older", at(5)),
                     wireClip(newer, "library copy, newer", at(30))});

    const QString token = signInByEmail(anonymous, "ann@example.com");

    const QHash<QString, QJsonObject> clips = pullAll(token);
    EXPECT_EQ(clips.value(older).value("text").toString(), "account copy, newer");
    EXPECT_EQ(clips.value(newer).value("text").toString(), "library copy, newer");
}

} // namespace

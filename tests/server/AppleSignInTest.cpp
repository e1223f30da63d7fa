#include "ServerFixture.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

namespace {

QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QJsonObject appleBody(const QString &token, const QString &nonce, const QJsonObject &extra = {})
{
    QJsonObject body{{"provider", "apple"},
                     {"idToken", QJsonObject{{"token", token}, {"nonce", nonce}}}};
    for (auto entry = extra.begin(); entry != extra.end(); ++entry)
        body.insert(entry.key(), entry.value());
    return body;
}

// The server trusts a fixed table of identity tokens, as a test set-up's verifier.
class AppleSignInTest : public ServerTest
{
protected:
    AppleSignInTest()
    {
        QFile table(m_folder.filePath("apple.json"));
        table.open(QIODevice::WriteOnly);
        table.write(
            QJsonDocument(
                QJsonObject{{"token-of-ann", QJsonObject{{"sub", "001234.ann"},
                                                         {"email", "ann@privaterelay.example"},
                                                         {"nonce", sha256Hex("nonce-1")}}},
                            {"token-of-bob",
                             QJsonObject{{"sub", "001234.bob"}, {"nonce", sha256Hex("nonce-2")}}}})
                .toJson());
    }

    QStringList serverArguments() const override
    {
        return {"--apple-test-tokens", m_folder.filePath("apple.json")};
    }

    QTemporaryDir m_folder;
};

TEST_F(AppleSignInTest, SignsInWithAVerifiedTokenAndItsRawNonce)
{
    const QString anonymous = anonymousToken();

    const HttpProbe::Reply reply = http->post(
        "/api/auth/sign-in/social",
        appleBody(
            "token-of-ann", "nonce-1",
            {{"authorizationCode", "c-1"},
             {"idToken",
              QJsonObject{{"token", "token-of-ann"},
                          {"nonce", "nonce-1"},
                          {"user", QJsonObject{{"name", QJsonObject{{"firstName", "Ann"}}}}}}}}),
        anonymous);

    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject signedIn = account(QString::fromLatin1(reply.header("set-auth-token")));
    EXPECT_FALSE(signedIn.value("anonymous").toBool());
    EXPECT_EQ(signedIn.value("email").toString(), "ann@privaterelay.example");
}

TEST_F(AppleSignInTest, TheSameAppleUserComesBackToTheSameAccount)
{
    const HttpProbe::Reply first = http->post(
        "/api/auth/sign-in/social", appleBody("token-of-bob", "nonce-2"), anonymousToken());
    const HttpProbe::Reply second = http->post(
        "/api/auth/sign-in/social", appleBody("token-of-bob", "nonce-2"), anonymousToken());

    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.json().value("userId"), second.json().value("userId"));
    EXPECT_FALSE(account(QString::fromLatin1(second.header("set-auth-token"))).contains("email"));
}

TEST_F(AppleSignInTest, RefusesAnUnknownTokenAWrongNonceAndOtherProviders)
{
    const QString anonymous = anonymousToken();

    EXPECT_EQ(
        http->post("/api/auth/sign-in/social", appleBody("token-of-eve", "nonce-1"), anonymous)
            .status,
        401);
    EXPECT_EQ(
        http->post("/api/auth/sign-in/social", appleBody("token-of-ann", "nonce-2"), anonymous)
            .status,
        401);
    QJsonObject google = appleBody("token-of-ann", "nonce-1");
    google.insert("provider", "google");
    EXPECT_EQ(http->post("/api/auth/sign-in/social", google, anonymous).status, 400);
    EXPECT_TRUE(account(anonymous).value("anonymous").toBool());
}

using UnconfiguredAppleTest = ServerTest;

TEST_F(UnconfiguredAppleTest, AnswersUnavailableWithoutAVerifier)
{
    const HttpProbe::Reply reply = http->post(
        "/api/auth/sign-in/social", appleBody("token-of-ann", "nonce-1"), anonymousToken());

    EXPECT_EQ(reply.status, 503);
    EXPECT_TRUE(reply.header("set-auth-token").isEmpty());
}

} // namespace

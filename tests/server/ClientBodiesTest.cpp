/*
 * Sends each request body that the client's golden files hold to a real server, then checks the
 * answer's status and that the answer is a JSON object. In its constructor, the fixture writes a
 * token table to a temporary folder and passes that path among the server arguments, so the
 * sign-in bodies that carry that token and nonce can be verified. GoldenPushTest reuses the
 * fixture to push the golden sync body and compare every field of every clip with what a pull
 * gives back.
 */
#include "ServerFixture.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

namespace {

// Every request body the client writes, as its golden files hold them, sent byte for byte
// to the server: the server must understand each one, so that a fault the client and the
// server share cannot hide.
QByteArray golden(const char *name)
{
    // Files are read from API_GOLDEN_DATA; trimmed drops whitespace around the JSON, so only the
    // body itself is sent.
    QFile file(QStringLiteral(API_GOLDEN_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().trimmed();
}

struct GoldenCall
{
    const char *file;
    const char *path;
    int status;
};

void PrintTo(const GoldenCall &call, std::ostream *out)
{
    *out << call.file;
}

class ClientBodiesTest : public ServerTest, public testing::WithParamInterface<GoldenCall>
{
protected:
    ClientBodiesTest()
    {
        // The Apple token of the golden bodies, with the hash of their raw nonce.
        const QByteArray nonceHash =
            QCryptographicHash::hash("n0nce-raw", QCryptographicHash::Sha256).toHex();
        // The table maps the token string of the golden bodies to a subject and to the hex SHA-256
        // of the raw nonce. It is written in the constructor, which gtest runs before SetUp.
        QFile table(m_folder.filePath("apple.json"));
        table.open(QIODevice::WriteOnly);
        table.write(
            QJsonDocument(QJsonObject{{"eyJhbGciOiJSUzI1NiJ9.e30.c2ln",
                                       QJsonObject{{"sub", "000001.ada"},
                                                   {"nonce", QString::fromLatin1(nonceHash)}}}})
                .toJson());
    }

    QStringList serverArguments() const override
    {
        // The server gets the dev sign-in provider, the token table and the test catalogue that
        // the golden bodies refer to.
        return {"--dev-provider",
                "--apple-test-tokens",
                m_folder.filePath("apple.json"),
                "--catalogue",
                SERVER_TEST_DATA "/catalogue.json",
                "--filer-delay",
                "600000"};
    }

    QTemporaryDir m_folder;
};

TEST_P(ClientBodiesTest, TheServerUnderstandsTheBody)
{
    const HttpProbe::Reply reply =
        http->post(QLatin1String(GetParam().path), golden(GetParam().file), anonymousToken());

    EXPECT_EQ(reply.status, GetParam().status) << reply.body.toStdString();
    EXPECT_FALSE(reply.json().isEmpty()) << "every answer is a JSON object";
}

// Paths such as /api/installs/abc/resolve use a made-up id; the hand-off finish body, like the
// email code, is expected to be refused with 401.
INSTANTIATE_TEST_SUITE_P(
    GoldenFiles, ClientBodiesTest,
    testing::Values(GoldenCall{"sign-in-anonymous.json", "/api/auth/sign-in/anonymous", 200},
                    GoldenCall{"email-otp-send-verification-otp.json",
                               "/api/auth/email-otp/send-verification-otp", 200},
                    // Understood, and refused for its made-up code.
                    GoldenCall{"sign-in-email-otp.json", "/api/auth/sign-in/email-otp", 401},
                    GoldenCall{"sign-in-social-full.json", "/api/auth/sign-in/social", 200},
                    GoldenCall{"sign-in-social-given-name.json", "/api/auth/sign-in/social", 200},
                    GoldenCall{"sign-in-social-minimal.json", "/api/auth/sign-in/social", 200},
                    GoldenCall{"auth-handoff-start.json", "/api/auth-handoff/start", 200},
                    GoldenCall{"auth-handoff-finish.json", "/api/auth-handoff/finish", 401},
                    GoldenCall{"account-delete.json", "/api/account/delete", 200},
                    GoldenCall{"installs-request.json", "/api/installs", 200},
                    GoldenCall{"installs-resolve-done.json", "/api/installs/abc/resolve", 200},
                    GoldenCall{"installs-resolve-dismissed.json", "/api/installs/abc/resolve", 200},
                    GoldenCall{"rules-delete.json", "/api/rules/delete", 200},
                    GoldenCall{"rules-undo.json", "/api/rules/undo", 200},
                    GoldenCall{"skills-updates.json", "/api/skills/updates", 200},
                    GoldenCall{"sync-push.json", "/api/sync/push", 200}),
    [](const testing::TestParamInfo<GoldenCall> &info) {
        // gtest names allow only letters, digits and underscores, so sign-in-anonymous.json is cut
        // at its first dot and its dashes become underscores: sign_in_anonymous.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char &character : name) {
            if (character == '-')
                character = '_';
        }
        return name;
    });

using GoldenPushTest = ClientBodiesTest;

TEST_F(GoldenPushTest, TakesEveryClipOfThePushAndGivesEveryFieldBack)
{
    const QString token = anonymousToken();
    // Keeps the clips that the golden body pushes, for a field-by-field comparison later.
    const QJsonArray pushed =
        QJsonDocument::fromJson(golden("sync-push.json")).object().value("clips").toArray();

    const HttpProbe::Reply reply = http->post("/api/sync/push", golden("sync-push.json"), token);

    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().value("rejected").toArray(), QJsonArray());
    // Every pushed clip must be accepted and none rejected.
    ASSERT_EQ(reply.json().value("accepted").toArray().size(), pushed.size());
    const QHash<QString, QJsonObject> pulled = pullAll(token);
    for (const QJsonValue &value : pushed) {
        const QJsonObject clip = value.toObject();
        const QJsonObject back = pulled.value(clip.value("id").toString());
        // Only the fields the push sent are compared, so the pulled clip may carry more.
        for (auto entry = clip.begin(); entry != clip.end(); ++entry)
            EXPECT_EQ(back.value(entry.key()), entry.value()) << entry.key().toStdString();
    }
}

} // namespace

/*
 * Checks the server's /ws change notices end to end. Sockets opened with a valid bearer are
 * greeted with a hello and answer pings, and upgrades without a valid token are refused. An
 * account's sockets hear of its pushes, install requests, filing and picture uploads, while
 * another account's socket hears nothing. Sign-in by email and account deletion close the
 * account's sockets, and deletion also removes its data, so a later sign-in with the same email
 * starts empty.
 */
#include "ServerFixture.h"
#include "SocketProbe.h"

namespace {

using SocketTest = ServerTest;

TEST_F(SocketTest, GreetsAnAuthorizedSocket)
{
    SocketProbe socket;

    ASSERT_TRUE(socket.open(server->baseUrl(), anonymousToken())) << socket.error().toStdString();

    EXPECT_TRUE(socket.waitForMessage(R"("hello")"));
    // The greeting must be the very first message, in exactly this form.
    EXPECT_EQ(socket.messages().first(), R"({"type":"hello"})");
    EXPECT_TRUE(socket.ping());
}

TEST_F(SocketTest, RefusesAnUpgradeWithoutAValidToken)
{
    SocketProbe anonymous;
    SocketProbe unknown;

    // No token means no Authorization header, and the server refuses the upgrade.
    EXPECT_FALSE(anonymous.open(server->baseUrl(), {}));
    EXPECT_FALSE(unknown.open(server->baseUrl(), "Gl7hpPLTpYErEfbTJETADY-8fPQlSJylS85cGs5VTek"));
    // A plain GET without an upgrade is also answered 401.
    EXPECT_EQ(http->get("/ws").status, 401);
}

TEST_F(SocketTest, TellsTheAccountsSocketsOfChanges)
{
    const QString token = anonymousToken();
    SocketProbe mine;
    SocketProbe theirs;
    ASSERT_TRUE(mine.open(server->baseUrl(), token));
    ASSERT_TRUE(theirs.open(server->baseUrl(), anonymousToken()));
    // theirs has its greeting before the push, so the final comparison shows it received nothing
    // more.
    ASSERT_TRUE(theirs.waitForMessage("hello"));

    push(token, {wireClip(newId(), "news", at(1))});

    EXPECT_TRUE(mine.waitForMessage(R"({"type":"changed"})"));
    http->post("/api/installs", QJsonObject{{"owner", "acme"}, {"repo", "agent-skills"}}, token);
    // An install request also notifies the requesting account's socket.
    EXPECT_TRUE(mine.waitForMessage(R"({"type":"install"})"));
    EXPECT_EQ(theirs.messages(), QStringList{R"({"type":"hello"})"});
}

TEST_F(SocketTest, TellsOfAPictureAndOfTheFilersWork)
{
    const QString token = anonymousToken();
    SocketProbe socket;
    ASSERT_TRUE(socket.open(server->baseUrl(), token));
    ASSERT_TRUE(socket.waitForMessage("hello"));

    push(token, {wireClip(newId(), "to be filed", at(1))});

    // One notice for the push, one once the filer has filed the clip.
    EXPECT_TRUE(eventually([&] { return socket.count("changed") >= 2; }));
    // The picture upload must raise a third change notice.
    http->put("/api/media/" + newId(), QByteArray("\xFF\xD8\xFF\xE0\xFF\xD9", 6), "image/jpeg",
              token);
    EXPECT_TRUE(eventually([&] { return socket.count("changed") >= 3; }));
}

TEST_F(SocketTest, ClosesTheSocketsOfAnAccountThatSignedIn)
{
    const QString anonymous = anonymousToken();
    SocketProbe socket;
    ASSERT_TRUE(socket.open(server->baseUrl(), anonymous));
    ASSERT_TRUE(socket.waitForMessage("hello"));

    // Signing the anonymous account in by email ends its session, so its socket is told of the
    // change and then closed.
    signInByEmail(anonymous, "ann@example.com");

    EXPECT_TRUE(socket.waitForMessage("changed"));
    EXPECT_TRUE(socket.waitForClose());
}

using AccountDeletionTest = ServerTest;

TEST_F(AccountDeletionTest, RemovesEverythingOfTheAccount)
{
    const QString anonymous = anonymousToken();
    const QString token = signInByEmail(anonymous, "ann@example.com");
    const QString userId = account(token).value("userId").toString();
    const QString id = newId();
    // A url clip in the reference collection, the shape StorageGrowthTest pushes to make rules, so
    // the empty rule list checked later is meaningful.
    push(token, {wireClip(id, "https://news.example.org/a", at(1),
                          {{"kind", "url"}, {"userCollection", "reference"}})});
    http->put("/api/media/" + id, QByteArray("\xFF\xD8\xFF\xE0\xFF\xD9", 6), "image/jpeg", token);
    http->post("/api/installs", QJsonObject{{"owner", "acme"}, {"repo", "x"}}, token);
    http->post("/api/diagnostics", QByteArray("{}"), token);
    SocketProbe socket;
    ASSERT_TRUE(socket.open(server->baseUrl(), token));

    const HttpProbe::Reply deleted = http->post("/api/account/delete", QByteArray("{}"), token);

    ASSERT_EQ(deleted.status, 200);
    EXPECT_EQ(deleted.json(), (QJsonObject{{"ok", true}}));
    EXPECT_EQ(http->get("/api/account", token).status, 401);
    EXPECT_TRUE(socket.waitForClose());
    // Diagnostics are kept per user id under the data folder, and that whole folder must be gone.
    EXPECT_FALSE(QDir(server->dataFolder() + "/diagnostics/" + userId).exists());
    // The same email again yields a fresh userId with no clips, media, rules or install requests.
    const QString again = signInByEmail(anonymousToken(), "ann@example.com");
    EXPECT_NE(account(again).value("userId").toString(), userId);
    EXPECT_TRUE(pullAll(again).isEmpty());
    EXPECT_EQ(http->get("/api/media/" + id, again).status, 404);
    EXPECT_EQ(http->get("/api/rules", again).json(), (QJsonObject{{"rules", QJsonArray()}}));
    EXPECT_EQ(http->get("/api/installs", again).json(), (QJsonObject{{"requests", QJsonArray()}}));
}

} // namespace

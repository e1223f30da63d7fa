/*
 * Drives the install-request and skill endpoints of a running server through the fixture's
 * HttpProbe. The install tests create a request with an anonymous token, list it and resolve it.
 * They check that resolving works once, only for the owning account, and that bad owner, repo and
 * state values get 400. The skill tests start the server with a catalogue file and check
 * repository descriptions, 404 and 400 answers, and which installed skills are reported as
 * changed.
 */
#include "ServerFixture.h"

namespace {

class InstallTest : public ServerTest
{};

TEST_F(InstallTest, ARequestIsPendingUntilResolved)
{
    const QString token = anonymousToken();

    const HttpProbe::Reply made = http->post(
        "/api/installs", QJsonObject{{"owner", "acme"}, {"repo", "agent-skills"}}, token);

    ASSERT_EQ(made.status, 200);
    const QJsonObject request = made.json();
    EXPECT_EQ(request.value("owner").toString(), "acme");
    EXPECT_EQ(request.value("repo").toString(), "agent-skills");
    EXPECT_FALSE(request.value("id").toString().isEmpty());
    // createdAt must come back as text ending in "Z", the UTC marker.
    EXPECT_TRUE(request.value("createdAt").toString().endsWith("Z"));
    // The listing holds exactly the object returned on creation, so both carry the same fields and
    // values.
    EXPECT_EQ(http->get("/api/installs", token).json(),
              (QJsonObject{{"requests", QJsonArray{request}}}));

    const QString resolve = "/api/installs/" + request.value("id").toString() + "/resolve";
    // Once resolved, the request leaves the pending list. A second resolve, even with another
    // valid state, answers ok false rather than an error status.
    EXPECT_EQ(http->post(resolve, QJsonObject{{"state", "dismissed"}}, token).json(),
              (QJsonObject{{"ok", true}}));
    EXPECT_EQ(http->get("/api/installs", token).json(), (QJsonObject{{"requests", QJsonArray()}}));
    EXPECT_EQ(http->post(resolve, QJsonObject{{"state", "done"}}, token).json(),
              (QJsonObject{{"ok", false}}));
}

TEST_F(InstallTest, RequestsBelongToTheirAccount)
{
    const QString ann = anonymousToken();
    const QString id =
        http->post("/api/installs", QJsonObject{{"owner", "acme"}, {"repo", "x"}}, ann)
            .json()
            .value("id")
            .toString();
    // A second anonymous token is a different account: it sees an empty list and cannot resolve
    // the first account's request. The refusal is the same ok false given for a request already
    // resolved.
    const QString bob = anonymousToken();

    EXPECT_EQ(http->get("/api/installs", bob).json(), (QJsonObject{{"requests", QJsonArray()}}));
    EXPECT_EQ(
        http->post("/api/installs/" + id + "/resolve", QJsonObject{{"state", "done"}}, bob).json(),
        (QJsonObject{{"ok", false}}));
}

TEST_F(InstallTest, RefusesBadNamesAndStates)
{
    const QString token = anonymousToken();

    // An owner of ".." or one containing a space gets 400. So does a state outside those accepted,
    // even for an id, "abc", that was never created.
    EXPECT_EQ(
        http->post("/api/installs", QJsonObject{{"owner", ".."}, {"repo", "x"}}, token).status,
        400);
    EXPECT_EQ(
        http->post("/api/installs", QJsonObject{{"owner", "a b"}, {"repo", "x"}}, token).status,
        400);
    EXPECT_EQ(
        http->post("/api/installs/abc/resolve", QJsonObject{{"state", "maybe"}}, token).status,
        400);
}

class SkillTest : public ServerTest
{
protected:
    QStringList serverArguments() const override
    {
        // SERVER_TEST_DATA is joined at compile time with the literal that follows, giving one
        // path string to the catalogue file.
        return {"--catalogue", SERVER_TEST_DATA "/catalogue.json"};
    }
};

TEST_F(SkillTest, DescribesACatalogueRepositoryWithoutASession)
{
    // The request carries no token. The path owner is in capitals, yet the answer gives it in
    // lower case.
    const HttpProbe::Reply reply = http->get("/api/skills/ACME/agent-skills");

    ASSERT_EQ(reply.status, 200);
    const QJsonObject expected{
        {"info", QJsonObject{{"owner", "acme"},
                             {"repo", "agent-skills"},
                             {"description", "Skills for writing and reviewing documents."},
                             {"stars", 412},
                             {"language", "Python"},
                             {"defaultBranch", "main"}}},
        {"skills",
         QJsonObject{
             {"owner", "acme"},
             {"repo", "agent-skills"},
             {"ref", "main"},
             {"marketplace", true},
             {"skills",
              QJsonArray{QJsonObject{{"name", "pdf"},
                                     {"path", "skills/pdf"},
                                     {"description", "Reads and fills PDF forms."},
                                     {"treeSha", "4b825dc642cb6eb9a060e54bf8d69288fbee4904"},
                                     {"risks", QJsonArray{"runs scripts"}}},
                         QJsonObject{{"name", "review"},
                                     {"path", "skills/review"},
                                     {"risks", QJsonArray()}}}}}}};
    // Exact equality: the review skill has no description or treeSha keys, so the answer must
    // leave them out rather than send them empty.
    EXPECT_EQ(reply.json(), expected);
}

TEST_F(SkillTest, AnUnknownRepositoryIsNotFoundAndABadNameRefused)
{
    EXPECT_EQ(http->get("/api/skills/acme/unknown").status, 404);
    // %20 stands for a space, so this name is refused with 400, while a well-formed but unknown
    // repository gets 404.
    EXPECT_EQ(http->get("/api/skills/acme/a%20b").status, 400);
}

TEST_F(SkillTest, ReportsInstalledSkillsWhoseFolderChanged)
{
    const QString token = anonymousToken();
    // Four entries: pdf in short source form with a stale hash and a path to its SKILL.md file;
    // pdf-current with a full repository URL as its source; review, which has no treeSha in the
    // catalogue; and elsewhere, from a repository outside the catalogue.
    const QJsonArray installed{QJsonObject{{"name", "pdf"},
                                           {"source", "acme/agent-skills"},
                                           {"skillPath", "skills/pdf/SKILL.md"},
                                           {"folderHash", "old"}},
                               QJsonObject{{"name", "pdf-current"},
                                           {"source", "https://github.com/acme/agent-skills.git"},
                                           {"skillPath", "skills/pdf"},
                                           {"folderHash", "f00d"}},
                               QJsonObject{{"name", "review"},
                                           {"source", "acme/agent-skills"},
                                           {"skillPath", "skills/review"},
                                           {"folderHash", "any"}},
                               QJsonObject{{"name", "elsewhere"},
                                           {"source", "other/repo"},
                                           {"skillPath", "skills/pdf"},
                                           {"folderHash", "old"}}};

    const HttpProbe::Reply reply =
        http->post("/api/skills/updates", QJsonObject{{"installed", installed}}, token);

    ASSERT_EQ(reply.status, 200);
    // Only pdf is reported, under the catalogue's owner, repo and folder path rather than the
    // SKILL.md path it was sent with.
    EXPECT_EQ(reply.json(),
              (QJsonObject{{"updates", QJsonArray{QJsonObject{{"name", "pdf"},
                                                              {"owner", "acme"},
                                                              {"repo", "agent-skills"},
                                                              {"path", "skills/pdf"}}}}}));
}

TEST_F(SkillTest, RefusesAMalformedUpdateQuery)
{
    const QString token = anonymousToken();

    // An entry that carries only a name, and a body without "installed", each get 400.
    EXPECT_EQ(http->post("/api/skills/updates",
                         QJsonObject{{"installed", QJsonArray{QJsonObject{{"name", "pdf"}}}}},
                         token)
                  .status,
              400);
    EXPECT_EQ(http->post("/api/skills/updates", QJsonObject{}, token).status, 400);
}

} // namespace

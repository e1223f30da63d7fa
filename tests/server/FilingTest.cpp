/*
 * Runs end-to-end tests of the server's background filer. Clips pushed through the sync API start
 * pending, and the filer later sets their state, collection, site, title, tags and tier. When the
 * user sets a shelf on a clip, a rule for that clip's site is created at once, and the filer uses
 * it for that site's later clips. The rules endpoints list, undo and delete such rules. The
 * fixture's filed helper re-pulls the library until a clip is no longer pending.
 */
#include "ServerFixture.h"

namespace {

// Filing waits a little, so that a test sees a clip pending before it is filed.
class FilingTest : public ServerTest
{
protected:
    QStringList serverArguments() const override
    {
        // The catalogue file is passed with the delay so that the repository link below is
        // recognised by the filer.
        return {"--filer-delay", "1500", "--catalogue", SERVER_TEST_DATA "/catalogue.json"};
    }

    QJsonObject filed(const QString &token, const QString &id)
    {
        QJsonObject clip;
        // Pulls the whole library again on each try and keeps the last copy of the clip, so the
        // caller gets the state that ended the wait.
        eventually([&] {
            clip = pullAll(token).value(id);
            return clip.value("aiState").toString() != "pending";
        });
        return clip;
    }
};

TEST_F(FilingTest, FilesAPushedClipAfterItWasPending)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();
    push(token, {wireClip(id, "https://shop.example.com/lamps/desk-lamp-green", at(1),
                          {{"kind", "url"}})});

    // Read right after the push, while the filer delay still keeps the clip pending.
    EXPECT_EQ(pullAll(token).value(id).value("aiState").toString(), "pending");
    const QJsonObject clip = filed(token, id);

    EXPECT_EQ(clip.value("aiState").toString(), "done");
    EXPECT_EQ(clip.value("collection").toString(), "shop");
    EXPECT_EQ(clip.value("site").toString(), "shop.example.com");
    EXPECT_EQ(clip.value("title").toString(), "Desk lamp green");
    EXPECT_TRUE(clip.value("tags").toArray().contains("link"));
    EXPECT_EQ(clip.value("tier").toString(), "normal");
}

// Filings are written several to a statement: each clip gets its own.
TEST_F(FilingTest, FilesEveryClipOfALargePushWithItsOwnTitle)
{
    const QString token = anonymousToken();
    const QStringList words{"red", "green", "blue", "amber", "violet"};
    QJsonArray clips;
    QHash<QString, QString> titles;
    // Builds 90 clips from five words: index % 5 picks the first word and index / 5 % 5 the
    // second, so index 7 gives "blue-lamp-green". Slugs repeat every 25 clips, so titles repeat
    // too, and each one is checked by its clip's id.
    for (int index = 0; index < 90; ++index) {
        const QString id = newId().toLower();
        const QString slug = words[index % words.size()] + QStringLiteral("-lamp-") +
                             words[index / words.size() % words.size()];
        clips.append(
            wireClip(id, "https://shop.example.com/lamps/" + slug, at(1), {{"kind", "url"}}));
        // The expected title is the slug with hyphens turned into spaces and its first letter
        // upper-cased: "Blue lamp green".
        QString title = slug;
        title.replace(u'-', u' ');
        title[0] = title[0].toUpper();
        titles.insert(id, title);
    }

    push(token, clips);

    // Each clip is awaited and checked on its own, so a title written to the wrong clip within a
    // shared statement would fail here.
    for (auto title = titles.cbegin(); title != titles.cend(); ++title)
        EXPECT_EQ(filed(token, title.key()).value("title").toString(), title.value());
}

TEST_F(FilingTest, LinksToACatalogueRepositoryGoToSkills)
{
    const QString token = anonymousToken();
    const QString id = newId();
    push(token, {wireClip(id, "https://github.com/acme/agent-skills/tree/main/skills", at(1),
                          {{"kind", "url"}})});

    const QJsonObject clip = filed(token, id);

    EXPECT_EQ(clip.value("collection").toString(), "skills");
    EXPECT_EQ(clip.value("skillRepo").toObject(),
              (QJsonObject{{"owner", "acme"}, {"repo", "agent-skills"}}));
}

TEST_F(FilingTest, AClipWithNothingToFileFails)
{
    const QString token = anonymousToken();
    const QString id = newId();
    // Text of spaces only and no kind gives the filer nothing to file from, so the clip ends
    // failed instead of done.
    push(token, {wireClip(id, "   ", at(1))});

    EXPECT_EQ(filed(token, id).value("aiState").toString(), "failed");
}

TEST_F(FilingTest, AShelfMovedByTheUserTeachesARuleThatFilesTheSitesNextClips)
{
    const QString token = anonymousToken();
    const QString moved = newId();
    const QString next = newId();
    // userCollection records the user's own shelf, and the server makes a rule for the clip's site
    // from it right away; the rules are read without waiting for filing.
    push(token, {wireClip(moved, "https://news.example.org/a", at(1),
                          {{"kind", "url"}, {"userCollection", "reference"}})});

    const QJsonArray rules = http->get("/api/rules", token).json().value("rules").toArray();
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].toObject().value("site").toString(), "news.example.org");
    EXPECT_EQ(rules[0].toObject().value("collection").toString(), "reference");
    // createdAt must be written in UTC with a trailing Z.
    EXPECT_TRUE(rules[0].toObject().value("createdAt").toString().endsWith("Z"));

    // This clip is pushed after the rule exists, so the filer files it by the rule and records the
    // rule's site in ruleSite.
    push(token, {wireClip(next, "https://news.example.org/b", at(2), {{"kind", "url"}})});
    const QJsonObject clip = filed(token, next);
    EXPECT_EQ(clip.value("collection").toString(), "reference");
    EXPECT_EQ(clip.value("ruleSite").toString(), "news.example.org");
}

TEST_F(FilingTest, UndoRemovesTheRuleAndFilesTheClipAgain)
{
    const QString token = anonymousToken();
    const QString moved = newId();
    // Pushed with an upper-case id, looked up lower-cased and undone with the upper-case form, so
    // ids are matched whatever their case.
    const QString ruled = newId().toUpper();
    push(token, {wireClip(moved, "https://news.example.org/a", at(1),
                          {{"kind", "url"}, {"userCollection", "reference"}})});
    push(token, {wireClip(ruled, "https://news.example.org/b", at(2), {{"kind", "url"}})});
    ASSERT_EQ(filed(token, ruled.toLower()).value("ruleSite").toString(), "news.example.org");

    // Undo names a clip that was filed by the rule; it removes that rule and sends the clip
    // through the filer again.
    const HttpProbe::Reply undo =
        http->post("/api/rules/undo", QJsonObject{{"clipId", ruled}}, token);

    EXPECT_EQ(undo.status, 200);
    EXPECT_EQ(undo.json(), (QJsonObject{{"ok", true}}));
    EXPECT_EQ(http->get("/api/rules", token).json().value("rules").toArray(), QJsonArray());
    // The filer may already have run again on a loaded machine; the rule must be gone either way.
    const QJsonObject afterUndo = pullAll(token).value(ruled.toLower());
    // Only a clip that has already been refiled is checked here; a pending one is checked by the
    // wait below.
    if (afterUndo.value("aiState").toString() != "pending") {
        EXPECT_FALSE(afterUndo.contains("ruleSite"));
    }
    const QJsonObject refiled = filed(token, ruled.toLower());
    // Without the rule the clip ends in read instead of reference.
    EXPECT_EQ(refiled.value("collection").toString(), "read");
    EXPECT_FALSE(refiled.contains("ruleSite"));
}

TEST_F(FilingTest, DeletesARuleOnce)
{
    const QString token = anonymousToken();
    push(token, {wireClip(newId(), "https://news.example.org/a", at(1),
                          {{"kind", "url"}, {"userCollection", "reference"}})});

    EXPECT_EQ(
        http->post("/api/rules/delete", QJsonObject{{"site", "news.example.org"}}, token).json(),
        (QJsonObject{{"ok", true}}));
    // A second delete of the same site answers ok false, and so does an undo for a well-formed id
    // that no rule filed.
    EXPECT_EQ(
        http->post("/api/rules/delete", QJsonObject{{"site", "news.example.org"}}, token).json(),
        (QJsonObject{{"ok", false}}));
    EXPECT_EQ(http->post("/api/rules/undo", QJsonObject{{"clipId", newId()}}, token).json(),
              (QJsonObject{{"ok", false}}));
    // An id that is not well formed is refused outright with 400 instead of an ok false.
    EXPECT_EQ(http->post("/api/rules/undo", QJsonObject{{"clipId", "nope"}}, token).status, 400);
}

} // namespace

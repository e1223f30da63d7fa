/*
 * Tests full-text search both through /api/search on a running server and through
 * ClipSearch::matchExpression directly. The server tests push clips for an anonymous account,
 * query them, and read the hit texts in the order the server ranks them.
 */
#include "ServerFixture.h"
#include "server/sync/ClipSearch.h"

namespace {

using SearchTest = ServerTest;

// Gives each hit's clip text in reply order, so comparing lists checks the ranking as well as the
// set.
QStringList textsOf(const HttpProbe::Reply &reply)
{
    QStringList texts;
    for (const QJsonValue &hit : reply.json().value("results").toArray())
        texts.append(hit.toObject().value("clip").toObject().value("text").toString());
    return texts;
}

TEST_F(SearchTest, RanksTheAccountsClipsByTheirWords)
{
    const QString token = anonymousToken();
    // The first clip says kestrel twice and must rank above the one that says it once. The clip
    // about birds lacks the word, and the one marked deleted is left out even though its word
    // starts with kestrel.
    push(token, {wireClip(newId(), "a kestrel hovered over the kestrel meadow", at(1)),
                 wireClip(newId(), "notes on a kestrel", at(2)),
                 wireClip(newId(), "nothing about birds", at(3)),
                 wireClip(newId(), "kestrels everywhere", at(4),
                          {{"deletedAt", "2026-03-01T11:00:00Z"}})});
    // Another account's clip holding the word must never show in the first account's results.
    push(anonymousToken(), {wireClip(newId(), "another account's kestrel", at(1))});

    // The query's capital K still matches the lower-case texts.
    const HttpProbe::Reply reply = http->get("/api/search?q=Kestrel&limit=20", token);

    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(textsOf(reply),
              (QStringList{"a kestrel hovered over the kestrel meadow", "notes on a kestrel"}));
    const QJsonObject first = reply.json().value("results").toArray()[0].toObject();
    EXPECT_TRUE(first.value("score").isDouble());
    EXPECT_TRUE(first.value("clip").toObject().contains("contentHash"));
}

TEST_F(SearchTest, HonoursTheLimit)
{
    const QString token = anonymousToken();
    push(token, {wireClip(newId(), "tea one", at(1)), wireClip(newId(), "tea two", at(2)),
                 wireClip(newId(), "tea three", at(3))});

    // Three clips match, and the limit of 2 cuts the list.
    EXPECT_EQ(textsOf(http->get("/api/search?q=tea&limit=2", token)).size(), 2);
}

TEST_F(SearchTest, AnEmptyQueryFindsNothing)
{
    const QString token = anonymousToken();
    push(token, {wireClip(newId(), "something", at(1))});

    // The second query decodes to a space, a quote and a star, which leaves no word once those are
    // removed. Both queries must give 200 and an empty list, not an error.
    for (const char *query : {"/api/search?q=&limit=20", "/api/search?q=%20%22*&limit=20"}) {
        const HttpProbe::Reply reply = http->get(QLatin1String(query), token);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.json(), (QJsonObject{{"results", QJsonArray()}}));
    }
}

TEST(ClipSearchTest, QuotesEveryWordAsAPrefixOfTheWordsOfEachAccount)
{
    // Each word is quoted, joined to every account name by the character 0x1f, made a prefix with
    // a star, and every pair is ORed. The quotes around OR make it a plain word, and the minus and
    // star on milk are dropped.
    EXPECT_EQ(ClipSearch::matchExpression({"ann", "old"}, R"(tea "OR" -milk* café)"),
              QString(R"("ann$tea"* OR "old$tea"* OR "ann$OR"* OR "old$OR"* OR )"
                      R"("ann$milk"* OR "old$milk"* OR "ann$café"* OR "old$café"*)")
                  .replace(u'$', QChar(0x1f)));
    // Input of only spaces and punctuation leaves no word, so the expression is empty.
    EXPECT_EQ(ClipSearch::matchExpression({"ann"}, " ,;*\" "), "");
}

} // namespace

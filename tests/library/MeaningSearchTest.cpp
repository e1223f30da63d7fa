/*
 * Tests a search by meaning that waits a fixed delay on a manual clock after each query and then
 * asks an API client, which here talks to a local responder that answers from a queue of replies
 * the test puts down. Nothing is sent until the test advances the clock by the search delay, so
 * each test decides exactly when a request leaves. A queued reply can be held until released,
 * which keeps a request in flight while newer searches are scheduled. The tests check which
 * queries start a wait at all, and how failures and aborted requests change the related hits.
 */
#include "library/MeaningSearch.h"

#include "api/FakeSecrets.h"
#include "api/LocalResponder.h"
#include "common/Eventually.h"
#include "fakes/ManualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The single reply body used for a good answer: one hit with a score and a whole clip, so
// related() holds exactly one entry once it arrives.
const QByteArray oneHit = R"({"results": [{"score": 0.9, "clip": {
    "id": "6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F",
    "createdAt": "2025-03-04T05:06:07Z", "updatedAt": "2025-03-04T05:06:07Z",
    "kind": "text", "text": "zebra crossing", "contentHash": "ab12", "pinned": false,
    "copyCount": 1}}]})";

// A search by meaning that asks a local peer, which answers as the test tells it.
class MeaningSearchTest : public testing::Test
{
protected:
    // Puts a token into the fake secrets under the client's token service before any search is
    // scheduled.
    MeaningSearchTest() { secrets->items.insert(client.tokens().service(), "token"); }

    // Schedules a search and lets its delay pass.
    void searchFor(const QString &query)
    {
        search.schedule(query);
        // Advancing by exactly the search delay fires the wait that schedule() set, so the request
        // reaches the responder.
        clock->advance(MeaningSearch::searchDelay);
    }

    // Members are built in this order: the client needs the responder's base and the secrets, and
    // the search needs the client and the clock, so reordering them would use members not yet
    // built.
    LocalResponder responder;
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    QTemporaryDir folder;
    APIClient client{responder.base(), ClientEnvironment{secrets, folder.path(), u"device"_s}};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QList<Clip> listed;
    // The search gets its client through a factory that returns an optional, the manual clock for
    // its delay, and a getter for the listed clips, which stays empty here.
    MeaningSearch search{[this] { return std::optional(client); }, *clock,
                         [this]() -> const QList<Clip> & { return listed; }};
};

TEST_F(MeaningSearchTest, SearchesOnlyTextOfThreeCharactersOrMore)
{
    const struct
    {
        const char *name;
        QString query;
        bool searches;
    } cases[] = {
        {"two letters", u"ab"_s, false},
        {"two letters with combining accents", u"e\u0301a\u0300"_s, false},
        {"two emoji with skin tones", u"👍🏽👋🏿"_s, false},
        {"two letters after the query syntax", u"type:image ab"_s, false},
        {"three letters", u"abc"_s, true},
        {"three flags", u"🇫🇷🇩🇪🇮🇹"_s, true},
    };
    for (const auto &test : cases) {
        // A query counts as searched when it adds a pending wait on the clock; a rejected query
        // adds none.
        const int waits = clock->pendingWaits();
        search.schedule(test.query);
        EXPECT_EQ(clock->pendingWaits() > waits, test.searches) << test.name;
        // Running out the delay after each case means a later case starts from a clock with no
        // wait of this case still pending.
        clock->advance(MeaningSearch::searchDelay);
    }
}

TEST_F(MeaningSearchTest, AFailedSearchEmptiesRelatedAlsoWhenANewerSearchReplacedIt)
{
    responder.enqueue({.body = oneHit});
    searchFor(u"zebra"_s);
    ASSERT_TRUE(eventually([&] { return search.related().size() == 1; }));

    // A held 500 keeps the second request in flight while the next search is scheduled.
    responder.enqueue({.status = 500, .body = "{}", .held = true});
    searchFor(u"zebra crossing"_s);
    ASSERT_TRUE(eventually([&] { return responder.requests().size() == 2; }));
    // The newer search is still in its delay when the older one fails.
    search.schedule(u"zebra crossings"_s);
    responder.release();
    EXPECT_TRUE(eventually([&] { return search.related().isEmpty(); }));
}

TEST_F(MeaningSearchTest, ANewerSearchAbortsTheOneAskingAndItsLateFailureLeavesTheAnswer)
{
    // Replies are used in order: the first search gets the held failure, the second gets the hit.
    responder.enqueue({.status = 500, .body = "{}", .held = true});
    responder.enqueue({.body = oneHit});
    searchFor(u"zebra"_s);
    ASSERT_TRUE(eventually([&] { return responder.holding(); }));

    searchFor(u"zebra crossing"_s);
    // The held reply stops holding only when its request goes away, which shows the newer search
    // aborted it.
    EXPECT_TRUE(eventually([&] { return !responder.holding(); }));
    ASSERT_TRUE(eventually([&] { return search.related().size() == 1; }));
    // Were the first request still open, its failure would come before this later call's
    // answer, which was asked for after it was sent.
    responder.release();
    // A request sent after the release; its answer can only arrive after anything the held request
    // would still have delivered.
    const QFuture<QList<SearchHit>> later = client.search(u"later"_s, 1);
    ASSERT_TRUE(eventually([&] { return later.isFinished(); }));
    // Delivers queued events, so a late failure of the first search would have reached the search
    // by the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(search.related().size(), 1);
}

} // namespace

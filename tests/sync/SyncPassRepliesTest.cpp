/*
 * Tests how a sync pass started by syncOnce() handles replies that the test scripts. The
 * LocalResponder answers each request with the next queued CannedAnswer and records every request
 * it receives. The fixture builds a Device on the responder's address with a stored token, then
 * reads back the recorded requests: as "METHOD target" strings, or as the number of clips in a
 * push body. The tests cover a push that acknowledges nothing, a pull whose cursor stops moving,
 * repeated 413 replies, and an account reply that is released only after a sign-out or a failed
 * account deletion.
 */
#include "SyncTestSupport.h"
#include "api/LocalResponder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Builds a queued reply with the body given and a 200 status unless another is passed.
CannedAnswer json(const char *body, int status = 200)
{
    return {status, QByteArray(body), {}};
}

// A pass against a peer whose answers the test writes, for replies the real server never
// gives.
class SyncPassReplies : public testing::Test
{
protected:
    SyncPassReplies()
        : device(responder.base())
    {
        // The token is written before any test step, so each pass calls the API under it.
        device.api.tokens().write(u"token"_s);
    }

    // Each entry joins the method and target, e.g. "GET /api/sync/pull?since=5", in the order the
    // requests arrived.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> list;
        for (const RecordedRequest &request : responder.requests())
            list.append(request.method + ' ' + request.target);
        return list;
    }

    // Indexes the recorded requests from zero and counts the "clips" array in that body. A body
    // that is not JSON, or has no such array, yields 0.
    qsizetype pushedCount(int request) const
    {
        return QJsonDocument::fromJson(responder.requests()[request].body)
            .object()
            .value(u"clips"_s)
            .toArray()
            .size();
    }

    // Declared before device so that responder.base() exists when device is constructed.
    LocalResponder responder;
    Device device;
};

// A non-anonymous account reply, queued as the first and last answer of a pass.
const char *const account = R"({"userId":"u1","email":"ann@example.com","anonymous":false})";

TEST_F(SyncPassReplies, PushThatAcknowledgesNothingAndPullThatDoesNotMoveEndTheirLoops)
{
    device.addText(u"waiting"_s);
    responder.enqueue(json(account));
    // The push acknowledges no clip, and only one push request is expected, so the push loop
    // stops. The pull then reports cursor 5 twice with more set; the second pull starts from 5 and
    // does not move it, which ends the pull loop.
    responder.enqueue(json(R"({"cursor":1,"accepted":[],"rejected":[]})"));
    responder.enqueue(json(R"({"cursor":5,"clips":[],"more":true})"));
    responder.enqueue(json(R"({"cursor":5,"clips":[],"more":true})"));
    responder.enqueue(json(account));
    settled(device.engine->syncOnce());

    EXPECT_EQ(targets(), (QList<QByteArray>{"GET /api/account", "POST /api/sync/push",
                                            "GET /api/sync/pull?since=0",
                                            "GET /api/sync/pull?since=5", "GET /api/account"}));
    EXPECT_EQ(device.store->meta(u"sync.cursor"_s), u"5"_s);
    EXPECT_EQ(device.store->outbox(200, true).size(), 1) << "nothing was acknowledged";
}

TEST_F(SyncPassReplies, BatchTooLargeIsHalvedDownToOneClip)
{
    const Clip huge = device.addText(u"a very large clip"_s);
    const Clip small = device.addText(u"a small clip"_s);
    responder.enqueue(json(account));
    // Two clips are sent, then one, and both are refused with 413. The third request holds the
    // other single clip and is accepted. The clip that was refused alone becomes LocalOnly, which
    // empties the outbox.
    responder.enqueue(json(R"({"error":"too large"})", 413));
    responder.enqueue(json(R"({"error":"too large"})", 413));
    responder.enqueue(json(qPrintable(
        u"{\"cursor\":2,\"accepted\":[{\"id\":\"%1\",\"updatedAt\":\"x\"}],\"rejected\":[]}"_s.arg(
            small.id.toString(QUuid::WithoutBraces)))));
    responder.enqueue(json(R"({"cursor":2,"clips":[],"more":false})"));
    responder.enqueue(json(account));
    settled(device.engine->syncOnce());

    ASSERT_EQ(responder.requests().size(), 6) << responder.last().target.constData();
    EXPECT_EQ(pushedCount(1), 2);
    EXPECT_EQ(pushedCount(2), 1);
    EXPECT_EQ(pushedCount(3), 1);
    EXPECT_TRUE(device.store->outbox(200, true).isEmpty())
        << "the clip that never fits is set aside like a refused one";
    EXPECT_EQ(device.store->clip(huge.id)->aiState, AIState::LocalOnly);
    EXPECT_EQ(device.store->clip(small.id)->aiState, AIState::Pending);
}

TEST_F(SyncPassReplies, AnAccountAnsweredAfterASignOutIsNotTaken)
{
    responder.enqueue({.body = account, .held = true});
    const QFuture<void> pass = device.engine->syncOnce();
    // Sign-out runs only after the pass's first account request is waiting on the held reply.
    ASSERT_TRUE(eventually([&] { return !responder.requests().isEmpty(); }));
    settled(device.engine->signOut());
    responder.release();
    ASSERT_TRUE(eventually([&] { return pass.isFinished(); }));

    EXPECT_FALSE(device.engine->account().has_value())
        << "the pass begun before the sign-out showed its account after it";
}

// Where a pass waits for the account when the account is deleted: the answers before the
// held one, which the test then releases.
struct HeldAccountRead
{
    // Used as the test's name suffix and by PrintTo.
    const char *name;
    // Answers the pass consumes before it reaches the held account read. With two answers, the
    // held read is the third request.
    QList<CannedAnswer> before;
};

void PrintTo(const HeldAccountRead &read, std::ostream *out)
{
    *out << read.name;
}

class AccountDeletedDuringAPass : public SyncPassReplies,
                                  public testing::WithParamInterface<HeldAccountRead>
{};

// The server deleted the account but the library here could not be erased: a pass that was
// waiting for the account when that happened never shows it again.
TEST_P(AccountDeletedDuringAPass, LeavesTheAccountAbsent)
{
    for (const CannedAnswer &answer : GetParam().before)
        responder.enqueue(answer);
    responder.enqueue({.body = account, .held = true});
    const QFuture<void> pass = device.engine->syncOnce();
    ASSERT_TRUE(
        eventually([&] { return responder.requests().size() == GetParam().before.size() + 1; }));
    device.addText(u"kept on this computer"_s);
    device.forbidDeletes();
    // The deletion request reaches the server, but the local erase fails because of the trigger
    // from forbidDeletes, so deleteAccount throws.
    EXPECT_THROW(settled(device.engine->deleteAccount()), DatabaseError);
    ASSERT_EQ(responder.last().target, "/api/account/delete");

    responder.release();
    ASSERT_TRUE(eventually([&] { return pass.isFinished(); }));
    EXPECT_FALSE(device.engine->account().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, AccountDeletedDuringAPass,
    testing::Values(HeldAccountRead{"First", {}},
                    HeldAccountRead{
                        "Second",
                        {json(account), json(R"({"cursor":1,"clips":[],"more":false})")}}),
    [](const testing::TestParamInfo<HeldAccountRead> &info) { return info.param.name; });

} // namespace

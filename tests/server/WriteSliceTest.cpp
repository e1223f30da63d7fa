#include "ClipWriteSizes.h"
#include "common/QtPrinters.h"
#include "server/accounts/AccountStore.h"
#include "server/core/ServerSchema.h"
#include "server/sync/ClipSearch.h"
#include "server/sync/PictureStore.h"
#include "server/sync/SyncStore.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

constexpr int sliceRows = 7;
const QString neighbourhood = QStringLiteral("192.0.2.9");
const QDateTime sliceStart(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// The stores of one database in memory with a small slice, and the size of every write they
// make once watch() has been called.
class WriteSliceTest : public testing::Test
{
protected:
    WriteSliceTest() { database->migrate(ServerSchema::migrations()); }

    static PushedClip clip(const QString &id, const QString &text, qint64 updatedAt)
    {
        PushedClip clip;
        clip.id = id;
        clip.createdAt = updatedAt;
        clip.updatedAt = updatedAt;
        clip.kind = QStringLiteral("text");
        clip.text = text;
        clip.contentHash = text.left(8);
        clip.copyCount = 1;
        return clip;
    }

    static QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    void push(const QString &account, const QList<PushedClip> &clips)
    {
        QList<ClipJson::Received> received;
        for (const PushedClip &pushed : clips)
            received.append({pushed.id, pushed, {}});
        store.push(account, received);
    }

    // The account's clips changed after the cursor, in change order.
    QList<ServerClip> pulled(const QString &account, qint64 since = 0) const
    {
        QList<ServerClip> clips;
        store.pull(account, since, 100000, [&clips](const ServerClip &clip) {
            clips.append(clip);
            return true;
        });
        return clips;
    }

    qint64 cursor(const QString &account) const
    {
        const QList<ServerClip> clips = pulled(account);
        return clips.isEmpty() ? 0 : clips.last().seq;
    }

    qint64 clipRows(const QString &account) const
    {
        return *database->read([&](Connection &db) {
            return db.firstRow(QStringLiteral("SELECT count(*) AS n FROM clip WHERE account = ?"),
                               {account}, [](const Row &row) { return row.integer("n"); });
        });
    }

    static QStringList idsOf(const QList<ServerClip> &clips)
    {
        QStringList ids;
        for (const ServerClip &clip : clips)
            ids.append(clip.pushed.id);
        return ids;
    }

    static void expectIncreasing(const QList<ServerClip> &clips)
    {
        for (qsizetype i = 1; i < clips.size(); ++i)
            EXPECT_LT(clips[i - 1].seq, clips[i].seq) << "at " << i;
    }

    ClipWriteSizes sizes; // before the database, whose connection it watches
    std::shared_ptr<Database> database = ServerSchema::openInMemory();
    QDateTime now = sliceStart;
    ServerClock clock = [this] { return now; };
    // No reserve: the test machine's free space is no part of what is checked here.
    StorageGuard storage{{.diskReserveBytes = 0}, {}, clock};
    SyncStore store{database, clock, storage, sliceRows};
    AccountStore accounts{database, clock, sliceRows};
};

// Many slices run, each a write of at most a slice's clips; every expired clip takes one new
// number, after every earlier one, and nothing else changes.
TEST_F(WriteSliceTest, ExpiryRunsInSlicesAndExpiresEachClipOnce)
{
    const QString account = accounts.signInAnonymously(neighbourhood).account.id;
    const qint64 expiry = sliceStart.addSecs(60).toMSecsSinceEpoch();
    QList<PushedClip> clips;
    QStringList expiring;
    for (int n = 0; n < 100; ++n) {
        PushedClip agents = clip(newId(), QStringLiteral("agent %1").arg(n), 1000 + n);
        agents.origin = QStringLiteral("agent");
        agents.expiresAt = expiry - n % 5;
        expiring.append(agents.id);
        clips.append(agents);
    }
    PushedClip kept = clip(newId(), QStringLiteral("kept"), 1);
    kept.origin = QStringLiteral("agent");
    kept.kept = true;
    kept.expiresAt = expiry;
    PushedClip later = clip(newId(), QStringLiteral("later"), 1);
    later.origin = QStringLiteral("agent");
    later.expiresAt = expiry + 1;
    clips += {kept, later, clip(newId(), QStringLiteral("by hand"), 1)};
    push(account, clips);
    const qint64 before = cursor(account);
    ClipWriteSizes::watch(*database);

    now = sliceStart.addSecs(60);
    EXPECT_TRUE(store.expire(account));

    EXPECT_LE(sizes.largest(), sliceRows);
    EXPECT_GE(sizes.writes(), 100 / sliceRows);
    const QList<ServerClip> expired = pulled(account, before);
    QStringList expiredIds = idsOf(expired);
    expiredIds.sort();
    expiring.sort();
    EXPECT_EQ(expiredIds, expiring);
    expectIncreasing(expired);
    for (const ServerClip &gone : expired) {
        EXPECT_EQ(gone.pushed.deletedAt, gone.pushed.expiresAt);
        EXPECT_EQ(gone.pushed.updatedAt, now.toMSecsSinceEpoch());
    }
    EXPECT_FALSE(store.expire(account)) << "each clip expires once";
    EXPECT_EQ(pulled(account).size(), clips.size());
}

// The signed-in account takes every anonymous clip once, in the anonymous account's change
// order and under numbers after its own; where both hold a clip the later update wins, with
// its picture; the anonymous account goes. No write moves more than a slice.
TEST_F(WriteSliceTest, ASignInMovesTheClipsInSlices)
{
    constexpr int count = 60;
    const QString anonymous = accounts.signInAnonymously(neighbourhood).account.id;
    const SignInIdentity identity{"email", "ann@example.com", "ann@example.com"};
    const QString target = accounts.signIn(identity, std::nullopt, neighbourhood).account.id;
    const QString newerThere = newId();
    const QString newerHere = newId();
    push(target, {clip(newerThere, QStringLiteral("signed-in copy, newer"), 500),
                  clip(newerHere, QStringLiteral("signed-in copy, older"), 100),
                  clip(newId(), QStringLiteral("signed-in only"), 100)});
    QList<PushedClip> moving;
    for (int n = 0; n < count; ++n)
        moving.append(clip(newId(), QStringLiteral("moving %1").arg(n), 200));
    moving += {clip(newerThere, QStringLiteral("anonymous copy, older"), 200),
               clip(newerHere, QStringLiteral("anonymous copy, newer"), 200)};
    push(anonymous, moving);
    PictureStore pictures(database, storage);
    ASSERT_EQ(pictures.put(target, newerHere, QByteArrayLiteral("\xff\xd8\xff signed-in")),
              StorageGuard::Verdict::Fits);
    ASSERT_EQ(pictures.put(anonymous, newerHere, QByteArrayLiteral("\xff\xd8\xff anonymous")),
              StorageGuard::Verdict::Fits);
    const qint64 before = cursor(target);
    ClipWriteSizes::watch(*database);

    const SignInResult result = accounts.signIn(identity, anonymous, neighbourhood);

    EXPECT_EQ(result.mergedFrom, anonymous);
    // A moved clip may replace the signed-in copy: two rows.
    EXPECT_LE(sizes.largest(), 2 * sliceRows);
    EXPECT_GE(sizes.writes(), count / sliceRows);
    const QList<ServerClip> moved = pulled(target, before);
    QStringList expected;
    for (const PushedClip &clip : std::as_const(moving)) {
        if (clip.id != newerThere)
            expected.append(clip.id);
    }
    EXPECT_EQ(idsOf(moved), expected);
    expectIncreasing(moved);
    EXPECT_EQ(store.clip(target, newerThere)->pushed.text, "signed-in copy, newer");
    EXPECT_EQ(store.clip(target, newerHere)->pushed.text, "anonymous copy, newer");
    EXPECT_EQ(pictures.get(target, newerHere), QByteArrayLiteral("\xff\xd8\xff anonymous"));
    EXPECT_EQ(clipRows(target), count + 3);
    EXPECT_EQ(clipRows(anonymous), 0);
    EXPECT_FALSE(accounts.account(anonymous));
}

// The moved clips' words stay indexed as they were: the signed-in account finds them, and a
// later change of one is indexed afresh.
TEST_F(WriteSliceTest, TheSignedInAccountFindsTheMovedClipsAndTheirChanges)
{
    const QString anonymous = accounts.signInAnonymously(neighbourhood).account.id;
    const QString renamed = newId();
    push(anonymous, {clip(renamed, QStringLiteral("a kestrel hovering"), 100),
                     clip(newId(), QStringLiteral("kestrel notes"), 100)});
    const QString target =
        accounts.signIn({"email", "ann@example.com", "ann@example.com"}, anonymous, neighbourhood)
            .account.id;
    const ClipSearch search(database);
    EXPECT_EQ(search.search(target, QStringLiteral("kes"), 10).size(), 2);
    EXPECT_TRUE(search.search(anonymous, QStringLiteral("kes"), 10).isEmpty());

    push(target, {clip(renamed, QStringLiteral("a wren singing"), 200)});

    EXPECT_EQ(search.search(target, QStringLiteral("kes"), 10).size(), 1);
    const QList<ClipSearch::Hit> wren = search.search(target, QStringLiteral("wren"), 10);
    ASSERT_EQ(wren.size(), 1);
    EXPECT_EQ(wren[0].clip.pushed.id, renamed);
    accounts.deleteAccount(target);
    EXPECT_TRUE(search.search(target, QStringLiteral("wren"), 10).isEmpty());
}

struct DeletionCase
{
    const char *name;
    int clips;
    qsizetype textLength;
    // The most clips one write may delete, and the fewest writes the slices take.
    int largestWrite;
    int fewestWrites;
};

void PrintTo(const DeletionCase &deletion, std::ostream *out)
{
    *out << deletion.name;
}

class DeletionSliceTest : public WriteSliceTest, public testing::WithParamInterface<DeletionCase>
{};

TEST_P(DeletionSliceTest, AnAccountsDeletionRemovesItsClipsInSlices)
{
    const DeletionCase deletion = GetParam();
    const QString leaving = accounts.signInAnonymously(neighbourhood).account.id;
    const QString staying = accounts.signInAnonymously(neighbourhood).account.id;
    QList<PushedClip> clips;
    for (int n = 0; n < deletion.clips; ++n) {
        clips.append(clip(
            newId(), QStringLiteral("clip %1 ").arg(n) + QString(deletion.textLength, u'x'), 1));
    }
    push(leaving, clips);
    push(staying, {clip(newId(), QStringLiteral("someone else's clip"), 1)});
    ClipWriteSizes::watch(*database);

    accounts.deleteAccount(leaving);

    EXPECT_LE(sizes.largest(), deletion.largestWrite);
    EXPECT_GE(sizes.writes(), deletion.fewestWrites);
    EXPECT_FALSE(accounts.account(leaving));
    EXPECT_EQ(clipRows(leaving), 0);
    EXPECT_EQ(clipRows(staying), 1);
    EXPECT_TRUE(ClipSearch(database).search(leaving, QStringLiteral("clip"), 10).isEmpty());
    EXPECT_EQ(ClipSearch(database).search(staying, QStringLiteral("clip"), 10).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Slices, DeletionSliceTest,
    testing::Values(DeletionCase{"SmallClips", 50, 10, sliceRows, 50 / sliceRows},
                    // Each deleted clip leaves the text index: a slice holds no more text than
                    // a push's, here one clip.
                    DeletionCase{"LargeClips", 5, 40 * 1024, 1, 5}),
    [](const testing::TestParamInfo<DeletionCase> &info) { return info.param.name; });

} // namespace

/*
 * Tests how long emailed sign-in codes, browser hand-off codes and hand-off pages stay valid, and
 * that each can be used only once, against a database held in memory. Each test builds its store
 * from the fixture's database and a clock closure that reads the fixture's now, so advanceMinutes
 * moves every store's time without any real waiting. A last test checks the challenge derivation
 * on its own, without a store.
 */
#include "common/QtPrinters.h"
#include "server/accounts/EmailCodes.h"
#include "server/accounts/HandoffStore.h"
#include "server/core/ServerSchema.h"

#include <gtest/gtest.h>

namespace {

// Codes and hand-offs against a database in memory, with a clock the test moves.
class ExpiryTest : public testing::Test
{
protected:
    // The schema is migrated in the constructor body, after every member is initialised, so the
    // database exists and is migrated before any test constructs a store on it.
    ExpiryTest() { database->migrate(ServerSchema::migrations()); }

    void advanceMinutes(int minutes) { now = now.addSecs(qint64(minutes) * 60); }

    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // Captures this rather than a copy of now, so each call returns the current value and
    // advanceMinutes is seen by stores built earlier.
    ServerClock clock = [this] { return now; };
    std::shared_ptr<Database> database = ServerSchema::openInMemory();
};

TEST_F(ExpiryTest, ACodeLivesTenMinutes)
{
    EmailCodes codes(database, clock, {});
    const QString early = *codes.issue("ann@example.com");
    const QString late = *codes.issue("bob@example.com");

    // Nine minutes in, the first code still redeems, and redeeming with a differently cased
    // address still matches.
    advanceMinutes(9);
    EXPECT_TRUE(codes.redeem("ANN@example.com", early));
    advanceMinutes(1);
    // At exactly ten minutes the second code, issued at the same instant as the first, is refused,
    // so a code's life ends at the ten-minute mark.
    EXPECT_FALSE(codes.redeem("bob@example.com", late));
}

TEST_F(ExpiryTest, ACodeIsRedeemedOnceAndANewOneReplacesIt)
{
    EmailCodes codes(database, clock, {});
    const QString first = *codes.issue("ann@example.com");
    const QString second = *codes.issue("ann@example.com");

    // Only checked when the second issue produced a different code; a repeated code leaves no
    // older code to refuse.
    if (first != second) {
        EXPECT_FALSE(codes.redeem("ann@example.com", first));
    }
    EXPECT_TRUE(codes.redeem("ann@example.com", second));
    EXPECT_FALSE(codes.redeem("ann@example.com", second));
}

TEST_F(ExpiryTest, SendsAreLimitedPerWindow)
{
    // Two sends allowed per 15-minute window: the third issue is refused, and after 15 minutes one
    // more is allowed.
    EmailCodes codes(database, clock, {2, 15});

    EXPECT_TRUE(codes.issue("ann@example.com"));
    EXPECT_TRUE(codes.issue("ann@example.com"));
    EXPECT_FALSE(codes.issue("ann@example.com"));
    advanceMinutes(15);
    EXPECT_TRUE(codes.issue("ann@example.com"));
}

TEST_F(ExpiryTest, AHandoffCodeLivesFiveMinutes)
{
    HandoffStore handoffs(database, clock);
    const QString verifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    const HandoffStore::Started started{"google", HandoffStore::challengeOf(verifier),
                                        std::nullopt};
    const SignInIdentity identity{"google", "dev:ann", std::nullopt};
    // Both codes are issued at the same instant, so the two redeems below differ only by the time
    // that has passed.
    const QString early = handoffs.issueCode(started, identity);
    const QString late = handoffs.issueCode(started, identity);

    // Four minutes in, the first code redeems with the matching verifier; at five minutes the
    // second code is refused.
    advanceMinutes(4);
    EXPECT_TRUE(handoffs.redeem(early, verifier));
    advanceMinutes(1);
    EXPECT_FALSE(handoffs.redeem(late, verifier));
}

TEST_F(ExpiryTest, AHandoffPageLivesTenMinutes)
{
    HandoffStore handoffs(database, clock);
    // A 43-character challenge; after exactly ten minutes the page's start can no longer be taken.
    const QString page = handoffs.start({"google", QString(43, u'a'), std::nullopt});

    advanceMinutes(10);

    EXPECT_FALSE(handoffs.takeStart(page));
}

TEST(HandoffChallengeTest, MatchesTheRfc7636Example)
{
    EXPECT_EQ(HandoffStore::challengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

} // namespace

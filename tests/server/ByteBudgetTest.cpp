/*
 * Tests how ByteBudget spreads a fixed total of 64 shares among holders. Each parameter fills the
 * budget with holders drawn from one /48 or from distinct /48s and counts how many get a share. It
 * then checks whether one more holder, the newcomer, is let in.
 */
#include "server/net/ByteBudget.h"

#include "server/core/PeerNetwork.h"

#include <gtest/gtest.h>

namespace {

// Holders that each take a share, from many /64s of one /48 or of many /48s, before another
// holder asks for its share: a total of 64 shares, a /48 holding 16 at most.
struct Holders
{
    const char *name;
    int slash64s;
    bool oneSite;
    const char *newcomer;
    int taken; // of the holders' shares
    bool newcomerTakes;
};

void PrintTo(const Holders &shape, std::ostream *out)
{
    *out << shape.name;
}

class ByteBudgetTest : public testing::TestWithParam<Holders>
{
protected:
    static constexpr qint64 share = 1024;

    static ByteBudget::Holder holderOf(const QHostAddress &peer, const QString &account)
    {
        // A holder is made of two PeerNetwork strings for the peer, plus an account name.
        return {PeerNetwork::of(peer).toString(), PeerNetwork::siteOf(peer).toString(), account};
    }

    static QHostAddress peer(int index, bool oneSite)
    {
        // With oneSite only the fourth group varies, giving 2001:db8:7:N::1; otherwise index+256
        // makes the third group run from 100 to 13f, never the 7 or 9 that the newcomers use.
        return QHostAddress(oneSite ? QStringLiteral("2001:db8:7:%1::1").arg(index, 0, 16)
                                    : QStringLiteral("2001:db8:%1::1").arg(index + 256, 0, 16));
    }
};

TEST_P(ByteBudgetTest, KeepsEachSiteToAQuarterOfTheWhole)
{
    // A total of 64 shares of 1024 bytes, and each holder asks for one share.
    ByteBudget budget(64 * share, share);
    int taken = 0;
    for (int i = 0; i < GetParam().slash64s; ++i) {
        if (budget.take(holderOf(peer(i, GetParam().oneSite), QString::number(i)), share))
            ++taken;
    }

    EXPECT_EQ(taken, GetParam().taken);
    EXPECT_EQ(
        budget.take(holderOf(QHostAddress(QLatin1String(GetParam().newcomer)), "newcomer"), share),
        GetParam().newcomerTakes);
}

// 1534 holders of one /48 get only 16 shares, a quarter of 64. 2001:db8:7:ffff::1 lies outside the
// holders' groups 0 to 5fd but inside that /48, so it is refused.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ByteBudgetTest,
    testing::Values(
        Holders{"ManySlash64sOfOneSiteTakeAQuarter", 1534, true, "2001:db8:9::1", 16, true},
        Holders{"ANewcomerOfThatSiteIsRefused", 1534, true, "2001:db8:7:ffff::1", 16, false},
        Holders{"ThirtyTwoSitesLeaveHalf", 32, false, "192.0.2.1", 32, true},
        Holders{"SixtyFourSitesFillIt", 64, false, "192.0.2.1", 64, false}),
    [](const testing::TestParamInfo<Holders> &info) { return info.param.name; });

} // namespace

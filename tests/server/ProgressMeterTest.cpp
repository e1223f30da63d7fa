/*
 * Checks ProgressMeter with a grace of one second and a floor of 1,000 bytes. After restart, moved
 * records bytes at given times. At a judging time, stalledFor reports how long the peer has been
 * quiet when too little moved within the last grace, or nothing when it keeps its place. The table
 * cases trace that the quiet time counts from the last move, or from restart when nothing moved.
 */
#include "server/net/ProgressMeter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using Clock = ProgressMeter::Clock;

// Bytes a peer moves, from a time on, every so often, until a time.
struct Flow
{
    int fromMs;
    // Step between moves: the flow moves at fromMs, fromMs + everyMs and so on up to untilMs
    // inclusive, so it must be positive.
    int everyMs;
    int untilMs;
    qint64 bytes;
};

// A grace of a second and a floor of 1,000 bytes over it; the peer is judged at a time.
struct Pace
{
    const char *name;
    std::vector<Flow> flows;
    int judgedAtMs;
    std::optional<int> quietForMs; // nothing: it keeps its place
};

// Lets googletest print a failing case by its name.
void PrintTo(const Pace &pace, std::ostream *out)
{
    *out << pace.name;
}

class ProgressMeterTest : public testing::TestWithParam<Pace>
{};

TEST_P(ProgressMeterTest, JudgesThePeerByWhatItMovedOverTheGraceTime)
{
    const Clock::time_point start = Clock::now();
    ProgressMeter meter(1s, 1000);
    meter.restart(start);
    std::vector<std::pair<int, qint64>> moves;
    for (const Flow &flow : GetParam().flows) {
        for (int at = flow.fromMs; at <= flow.untilMs; at += flow.everyMs)
            moves.emplace_back(at, flow.bytes);
    }
    // Flows may overlap in time, so their moves are merged in time order before feeding the meter.
    std::sort(moves.begin(), moves.end());
    for (const auto &[at, bytes] : moves)
        meter.moved(start + std::chrono::milliseconds(at), bytes);

    const auto stalled = meter.stalledFor(start + std::chrono::milliseconds(GetParam().judgedAtMs));

    ASSERT_EQ(stalled.has_value(), GetParam().quietForMs.has_value());
    if (stalled)
        EXPECT_EQ(*stalled, std::chrono::milliseconds(*GetParam().quietForMs));
}

// For example AByteNowAndThen moves 1 byte at 100, 500, ..., 2900 ms; judged at 3000 the last
// second holds only 3 bytes, below 1,000, so it is quiet for 3000 − 2900 = 100 ms. The 2000-byte
// burst at 1900 falls before that second and gives 3000 − 1900 = 1100 ms.
INSTANTIATE_TEST_SUITE_P(
    Peers, ProgressMeterTest,
    testing::Values(
        Pace{"SilentWithinItsGrace", {}, 900, std::nullopt},
        Pace{"SilentPastItsGrace", {}, 1500, 1500},
        Pace{"AByteNowAndThenStallsHoweverRecentItsLast", {{100, 400, 2900, 1}}, 3000, 100},
        Pace{"AboveTheFloorKeepsItsPlace", {{100, 100, 3000, 150}}, 3000, std::nullopt},
        Pace{"BelowTheFloorStallsThoughNeverSilent", {{100, 100, 3000, 50}}, 3000, 0},
        Pace{"AFastStartBuysNoLaterSilence", {{100, 1, 100, 1000000}}, 1500, 1400},
        Pace{"ABurstWithinTheLastGraceKeepsItsPlace", {{2600, 1, 2600, 2000}}, 3000, std::nullopt},
        Pace{"ABurstJustBeforeTheLastGraceCountsNoMore", {{1900, 1, 1900, 2000}}, 3000, 1100}),
    [](const testing::TestParamInfo<Pace> &info) { return info.param.name; });

TEST(ProgressMeterRestartTest, GivesThePeerItsGraceAgain)
{
    const Clock::time_point start = Clock::now();
    ProgressMeter meter(1s, 1000);
    meter.restart(start);
    // Two seconds of silence after the first restart is past the grace.
    ASSERT_TRUE(meter.stalledFor(start + 2s));

    // restart counts the grace from the new time, so 2.9 s is 0.9 s into it and 3.1 s is past it.
    meter.restart(start + 2s);

    EXPECT_FALSE(meter.stalledFor(start + 2900ms));
    EXPECT_TRUE(meter.stalledFor(start + 3100ms));
}

} // namespace

/*
 * Drives WorkerTurns through scripted sequences of requests that take and end turns, and checks
 * the order in which their start callbacks run. Each Order gives a worker count, a list of Steps
 * and the labels expected to start. The one parameterized test replays those steps against a fresh
 * WorkerTurns. It keeps every taken turn under its label, so a later end step can hand back that
 * same turn with the time it held its worker.
 */
#include "server/net/WorkerTurns.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Lane = WorkerTurns::Lane;

// One step: a request takes its turn (and, when asked, ends it as it starts, as a request
// refused before it is built does), or a started one ends, having held its worker so long.
struct Step
{
    // True for a request taking its turn; false for an end step, which uses only label and
    // workedMs.
    bool take;
    std::string label;
    WorkerTurns::Turn turn;
    // Set by refused(): the start callback ends the turn with no time worked, freeing its worker
    // within the start itself.
    bool endsAtOnce = false;
    int workedMs = 0;
};

constexpr Lane small = Lane::Small;
constexpr Lane large = Lane::Large;

// Fills the Turn positionally: address, site (the address itself when none is given), account,
// lane, and a final false that build() switches on.
Step take(const std::string &label, const char *address, const char *account, Lane lane,
          const char *site = nullptr)
{
    return {true,
            label,
            {QLatin1String(address), QLatin1String(site ? site : address), QLatin1String(account),
             lane, false}};
}

// A request whose answer may be large: a page of clips.
Step build(const std::string &label, const char *address, const char *account)
{
    // Every build goes in the large lane.
    Step step = take(label, address, account, large);
    step.turn.build = true;
    return step;
}

Step refused(Step step)
{
    step.endsAtOnce = true;
    return step;
}

// The turn is left empty because the test ends the one stored under this label when it was taken.
Step end(const std::string &label, int workedMs = 1)
{
    return {false, label, {}, false, workedMs};
}

// The name doubles as the gtest case name, and started is the exact expected order, so it also
// fixes which requests must never start.
struct Order
{
    const char *name;
    int workers;
    std::vector<Step> steps;
    std::vector<std::string> started;
};

// Lets gtest print a failing parameter by its name rather than by its bytes.
void PrintTo(const Order &order, std::ostream *out)
{
    *out << order.name;
}

class WorkerTurnsTest : public testing::TestWithParam<Order>
{};

TEST_P(WorkerTurnsTest, StartsRequestsInTurnAcrossAddresses)
{
    WorkerTurns turns(GetParam().workers);
    std::map<std::string, WorkerTurns::Turn> taken;
    std::vector<std::string> started;

    for (const Step &step : GetParam().steps) {
        if (!step.take) {
            turns.end(taken.at(step.label), std::chrono::milliseconds(step.workedMs));
            continue;
        }
        // Stored before take() because the callback may run inside it, and a refused step looks up
        // its own turn there.
        taken[step.label] = step.turn;
        // A start appends its label; a refused one then ends its turn at once, which lets the next
        // waiting request start, as N1 and O1 do in the last case.
        turns.take(step.turn, [&turns, &started, &taken, step] {
            started.push_back(step.label);
            if (step.endsAtOnce)
                turns.end(taken.at(step.label), {});
        });
    }

    // Comparing the whole list checks both the order and that every request left out never
    // started.
    EXPECT_EQ(started, GetParam().started);
}

// Four addresses each asking for two large pages of one account: the first of each builds,
// which fills half of eight workers.
std::vector<Step> fourBuilding(std::vector<Step> then)
{
    // The caller's steps follow, so they arrive with A1 to D1 running and A2 to D2 waiting.
    std::vector<Step> steps{build("A1", "192.0.2.1", "a"), build("A2", "192.0.2.1", "a"),
                            build("B1", "192.0.2.2", "b"), build("B2", "192.0.2.2", "b"),
                            build("C1", "192.0.2.3", "c"), build("C2", "192.0.2.3", "c"),
                            build("D1", "192.0.2.4", "d"), build("D2", "192.0.2.4", "d")};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

// In the first case, A1, B1, C1 and D1 start and their second requests wait; when A1 ends, H
// starts ahead of A2 because its address has nothing running, then B1's end lets A2 in, and C2 and
// D2 never start. In the second case, with four workers, X1 and B1 start; X1's 2000 ms end lets H1
// in before X2, and H1's 10 ms end lets H2 in before X2 as well.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WorkerTurnsTest,
    testing::Values(
        Order{"AnAddressWithNothingRunningGoesBeforeTheNextOfOneServed",
              8,
              fourBuilding({build("H", "198.51.100.1", "h"), end("A1", 1000), end("B1", 1000)}),
              {"A1", "B1", "C1", "D1", "H", "A2"}},
        Order{"AnAddressThatUsedLittleGoesBeforeOneThatUsedMuch",
              4,
              {build("X1", "192.0.2.1", "x"), build("B1", "192.0.2.2", "b"),
               build("X2", "192.0.2.1", "x"), build("H1", "198.51.100.1", "h"), end("X1", 2000),
               build("H2", "198.51.100.1", "h"), end("H1", 10), end("B1")},
              {"X1", "B1", "H1", "H2", "X2"}},
        Order{"OfAddressesCaughtUpWithTheOneWhoseRequestsTakeLittleGoesFirst",
              4,
              {build("X1", "192.0.2.1", "x"), build("H1", "198.51.100.1", "h"),
               build("B1", "192.0.2.2", "b"), end("X1", 2000), end("H1", 10), end("B1", 3000),
               build("B2", "192.0.2.2", "b"), build("C1", "192.0.2.3", "c"),
               build("X2", "192.0.2.1", "x"), build("H2", "198.51.100.1", "h"), end("C1")},
              {"X1", "H1", "B1", "B2", "C1", "H2"}},
        Order{"LargeAnswersHoldHalfTheWorkersAndOtherRequestsFindTheRest",
              8,
              fourBuilding({build("E1", "192.0.2.5", "e"), take("Es", "192.0.2.5", "e", small),
                            take("Ep", "192.0.2.5", "e", large),
                            take("As", "192.0.2.1", "a", small)}),
              {"A1", "B1", "C1", "D1", "Es", "Ep", "As"}},
        Order{"AnAccountsLargeRequestsGoOneAtATimeAndAnotherAccountsPass",
              8,
              {build("a1", "192.0.2.1", "a"), build("a2", "192.0.2.1", "a"),
               build("b1", "192.0.2.1", "b"), build("c1", "192.0.2.1", "c"), end("a1")},
              {"a1", "b1", "a2"}},
        Order{"AnAddressTakesAQuarterOfTheWorkersInEachLane",
              8,
              {take("s1", "192.0.2.1", "", small), take("s2", "192.0.2.1", "", small),
               take("s3", "192.0.2.1", "", small), take("t1", "192.0.2.2", "", small), end("s1")},
              {"s1", "s2", "t1", "s3"}},
        Order{"TheSlash48WithFewestRunningGoesFirst",
              8,
              {take("x1", "2001:db8:1:1::", "", small, "2001:db8:1::"),
               take("y1", "2001:db8:1:2::", "", small, "2001:db8:1::"),
               take("v1", "192.0.2.9", "", small), take("w1", "192.0.2.1", "", small),
               take("w2", "192.0.2.2", "", small), take("w3", "192.0.2.3", "", small),
               take("w4", "192.0.2.4", "", small), take("w5", "192.0.2.5", "", small),
               take("z1", "2001:db8:1:3::", "", small, "2001:db8:1::"),
               take("v2", "192.0.2.9", "", small), end("w1")},
              {"x1", "y1", "v1", "w1", "w2", "w3", "w4", "w5", "v2"}},
        Order{"TheAddressesOfASlash48ShareWhatItUsed",
              4,
              {take("p1", "2001:db8:1:1::", "", small, "2001:db8:1::"),
               take("f1", "192.0.2.1", "", small), take("f2", "192.0.2.2", "", small),
               take("f3", "192.0.2.3", "", small),
               take("q1", "2001:db8:1:2::", "", small, "2001:db8:1::"),
               take("r1", "192.0.2.4", "", small), end("p1", 2000)},
              {"p1", "f1", "f2", "f3", "r1"}},
        Order{"ARequestEndedAsItStartsLetsTheNextStart",
              4,
              {build("L1", "192.0.2.1", "a"), build("M1", "192.0.2.2", "m"),
               refused(build("N1", "192.0.2.3", "n")), build("O1", "192.0.2.4", "o"), end("L1")},
              {"L1", "M1", "N1", "O1"}}),
    [](const testing::TestParamInfo<Order> &info) { return info.param.name; });

} // namespace

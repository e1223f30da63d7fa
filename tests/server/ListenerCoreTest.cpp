/*
 * Exercises ListenerCore's admission and eviction without real sockets. Addresses go straight to
 * admit and admitSocket, and FakeConnection objects tracked against each slot report a fixed stall
 * time and record being aborted. Peer tests check that IPv6 addresses count by their /64 and that
 * an IPv4-mapped address counts as its IPv4 form. Eviction tables fill the connection or WebSocket
 * cap from groups of addresses, then check whether a newcomer gets in and which group, if any,
 * loses a connection. The last test uses the default limits with one socket for each /64 across
 * one /48.
 */
#include "server/net/HttpSession.h"

#include <gtest/gtest.h>

namespace {

namespace asio = boost::asio;

// A second connection and a second WebSocket from another address, where one address may
// hold one of each.
struct PeerPair
{
    const char *name;
    const char *first;
    const char *second;
    bool shared;
};

void PrintTo(const PeerPair &pair, std::ostream *out)
{
    *out << pair.name;
}

class ListenerCoreTest : public testing::TestWithParam<PeerPair>
{
protected:
    // The per-peer connection cap comes from the caller. There is one WebSocket per peer, so a
    // second socket from the same peer is refused.
    static HttpListener::Limits limits(int perPeerConnections)
    {
        HttpListener::Limits limits;
        limits.maxConnections = 16;
        limits.maxPeerConnections = perPeerConnections;
        limits.maxSockets = 8;
        limits.maxPeerSockets = 1;
        limits.workers = 1;
        return limits;
    }

    static asio::ip::address first() { return asio::ip::make_address(GetParam().first); }
    static asio::ip::address second() { return asio::ip::make_address(GetParam().second); }
};

TEST_P(ListenerCoreTest, CountsTheConnectionsOfAnIpv6AddressByItsSlash64)
{
    // With one connection per peer, the second admit fails only when both addresses count as one
    // peer. For example, 2001:db8:1:2::1 and 2001:db8:1:2:ffff::9 share their first 64 bits.
    const auto core = std::make_shared<ListenerCore>(limits(1), HttpListener::Service{});
    const std::unique_ptr<ConnectionSlot> held = core->admit(first());
    ASSERT_TRUE(held);

    EXPECT_EQ(core->admit(second()) == nullptr, GetParam().shared);
}

TEST_P(ListenerCoreTest, CountsTheWebSocketsOfAnIpv6AddressByItsSlash64)
{
    // Two connections per peer lets both admits succeed even when the addresses are shared. Only
    // the cap of one socket per peer then separates the cases.
    const auto core = std::make_shared<ListenerCore>(limits(2), HttpListener::Service{});
    const std::unique_ptr<ConnectionSlot> held = core->admit(first());
    const std::unique_ptr<ConnectionSlot> other = core->admit(second());
    ASSERT_TRUE(held && other);
    ASSERT_TRUE(core->admitSocket(*held));

    EXPECT_EQ(core->admitSocket(*other), !GetParam().shared);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ListenerCoreTest,
    testing::Values(PeerPair{"SameSlash64", "2001:db8:1:2::1", "2001:db8:1:2:ffff::9", true},
                    PeerPair{"NextSlash64", "2001:db8:1:2::1", "2001:db8:1:3::1", false},
                    PeerPair{"MappedIpv4", "192.0.2.7", "::ffff:192.0.2.7", true},
                    PeerPair{"OtherIpv4", "192.0.2.7", "192.0.2.8", false}),
    [](const testing::TestParamInfo<PeerPair> &info) { return info.param.name; });

} // namespace

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A connection whose progress the test sets: stalled for so long, or keeping its place.
class FakeConnection : public OpenConnection
{
public:
    // Stalled for the longest time possible stands for one on its way out.
    explicit FakeConnection(std::optional<Clock::duration> stalledFor)
        : m_stalledFor(stalledFor)
    {}

    void drainNow() override {}
    void abort() override { aborted = true; }
    // The time point is ignored. The stall time is fixed at construction, and an empty optional
    // means the connection is progressing.
    std::optional<Clock::duration> stalledFor(Clock::time_point) override { return m_stalledFor; }

    bool aborted = false;

private:
    std::optional<Clock::duration> m_stalledFor;
};

// Connections of one address, all stalled for the same time (or progressing).
struct HeldGroup
{
    const char *address;
    int count;
    std::optional<Clock::duration> stalledFor;
};

struct HeldConnections
{
    std::vector<std::unique_ptr<ConnectionSlot>> places;
    std::vector<std::shared_ptr<FakeConnection>> connections;
    // groups[i] is the HeldGroup index of connections[i]. The three vectors stay parallel, and
    // places keeps each slot owned by the test until it ends.
    std::vector<int> groups;

    // The groups whose connections were closed, once each.
    std::vector<int> closedGroups() const
    {
        std::vector<int> closed;
        // Walks the connections in admission order and pushes the group index of each one that was
        // aborted.
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (connections[i]->aborted)
                closed.push_back(groups[i]);
        }
        return closed;
    }
};

HeldConnections hold(ListenerCore &core, const std::vector<HeldGroup> &groups, bool sockets)
{
    HeldConnections held;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (int c = 0; c < groups[g].count; ++c) {
            // A refused admit is reported with its address and skipped, which keeps the three
            // vectors aligned.
            std::unique_ptr<ConnectionSlot> slot =
                core.admit(asio::ip::make_address(groups[g].address));
            EXPECT_TRUE(slot) << groups[g].address;
            if (!slot)
                continue;
            auto connection = std::make_shared<FakeConnection>(groups[g].stalledFor);
            core.track(*slot, connection);
            // For socket tables, each held connection also opens a WebSocket on its slot, after
            // the fake has been tracked.
            if (sockets)
                EXPECT_TRUE(core.admitSocket(*slot)) << groups[g].address;
            held.places.push_back(std::move(slot));
            held.connections.push_back(std::move(connection));
            held.groups.push_back(int(g));
        }
    }
    return held;
}

// Connections that fill a cap, and a newcomer: which group, if any, gives way to it.
struct Eviction
{
    const char *name;
    std::vector<HeldGroup> held;
    const char *newcomer;
    bool admitted;
    int closedGroup; // -1: none
};

void PrintTo(const Eviction &eviction, std::ostream *out)
{
    *out << eviction.name;
}

class EvictionTest : public testing::TestWithParam<Eviction>
{
protected:
    // 16 connections in all, 2 per address, 4 (a quarter) per /48.
    static HttpListener::Limits limits()
    {
        HttpListener::Limits limits;
        limits.maxConnections = 16;
        limits.maxPeerConnections = 2;
        limits.workers = 1;
        return limits;
    }
};

TEST_P(EvictionTest, ClosesOneStalledFromWhereMostAreHeld)
{
    const auto core = std::make_shared<ListenerCore>(limits(), HttpListener::Service{});
    const HeldConnections held = hold(*core, GetParam().held, false);

    // limits() gives 16 connections in all and 2 per address, so each table's groups fill some cap
    // before the newcomer arrives.
    const std::unique_ptr<ConnectionSlot> newcomer =
        core->admit(asio::ip::make_address(GetParam().newcomer));

    EXPECT_EQ(newcomer != nullptr, GetParam().admitted);
    EXPECT_EQ(held.closedGroups(), GetParam().closedGroup < 0
                                       ? std::vector<int>{}
                                       : std::vector<int>{GetParam().closedGroup});
}

constexpr auto stalled = std::optional<Clock::duration>(5s);
constexpr auto longStalled = std::optional<Clock::duration>(50s);
constexpr auto progressing = std::optional<Clock::duration>();
// closing holds the largest possible duration, so its stall is longer than any real one.
constexpr auto closing = std::optional<Clock::duration>(Clock::duration::max());

// Twelve connections of six IPv4 addresses, two each, stalled long ago.
std::vector<HeldGroup> withSixFullAddresses(std::vector<HeldGroup> groups)
{
    // Six addresses with two connections each make 12. That leaves 4 of the 16 for the groups
    // passed in, and every case that uses this passes four.
    for (const char *address :
         {"192.0.2.1", "192.0.2.2", "192.0.2.3", "192.0.2.4", "192.0.2.5", "192.0.2.6"})
        groups.push_back({address, 2, longStalled});
    return groups;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EvictionTest,
    testing::Values(
        Eviction{"AnAddressStalledPeerMakesRoom",
                 {{"2001:db8:1:1::1", 2, stalled}},
                 "2001:db8:1:1::2",
                 true,
                 0},
        Eviction{"ProgressingPeersKeepTheirPlace",
                 {{"2001:db8:1:1::1", 2, progressing}},
                 "2001:db8:1:1::2",
                 false,
                 -1},
        Eviction{"ASiteAtItsQuarterMakesRoomWithinIt",
                 {{"2001:db8:1:1::1", 2, stalled}, {"2001:db8:1:2::1", 2, longStalled}},
                 "2001:db8:1:3::1",
                 true,
                 1},
        Eviction{"ASiteAtItsQuarterLeavesOthersTheirRoom",
                 {{"2001:db8:1:1::1", 2, progressing}, {"2001:db8:1:2::1", 2, progressing}},
                 "2001:db8:2:1::1",
                 true,
                 -1},
        Eviction{"ASiteOfProgressingPeersTakesNoMore",
                 {{"2001:db8:1:1::1", 2, progressing}, {"2001:db8:1:2::1", 2, progressing}},
                 "2001:db8:1:3::1",
                 false,
                 -1},
        Eviction{"AtTheTotalTheSiteHoldingMostGivesWayBeforeOlderStalls",
                 withSixFullAddresses({{"2001:db8:1:1::1", 2, stalled},
                                       {"2001:db8:1:2::1", 2, stalled}}),
                 "198.51.100.1", true, 0},
        Eviction{"AtTheTotalTheAddressHoldingMostGivesWay",
                 withSixFullAddresses({{"2001:db8:1:1::1", 1, longStalled},
                                       {"2001:db8:1:2::1", 1, longStalled},
                                       {"2001:db8:1:3::1", 2, stalled}}),
                 "198.51.100.1", true, 2},
        Eviction{"AtTheTotalTheLongestStalledOfEqualsGoes",
                 withSixFullAddresses({{"198.51.100.7", 2, stalled}, {"198.51.100.8", 2, stalled}}),
                 "198.51.100.1", true, 2},
        Eviction{"AtTheTotalAClosingConnectionGoesFirst",
                 withSixFullAddresses({{"198.51.100.7", 2, longStalled},
                                       {"198.51.100.8", 1, longStalled},
                                       {"198.51.100.9", 1, closing}}),
                 "198.51.100.1", true, 2},
        Eviction{"AtTheTotalProgressingPeersKeepTheirPlace",
                 {{"198.51.100.1", 2, progressing},
                  {"198.51.100.2", 2, progressing},
                  {"198.51.100.3", 2, progressing},
                  {"198.51.100.4", 2, progressing},
                  {"198.51.100.5", 2, progressing},
                  {"198.51.100.6", 2, progressing},
                  {"198.51.100.7", 2, progressing},
                  {"198.51.100.8", 2, progressing}},
                 "203.0.113.1",
                 false,
                 -1}),
    [](const testing::TestParamInfo<Eviction> &info) { return info.param.name; });

// WebSockets that fill a cap, and a newcomer's.
class SocketEvictionTest : public testing::TestWithParam<Eviction>
{
protected:
    // 8 WebSockets in all, 2 per address, 2 (a quarter) per /48; connections to spare.
    static HttpListener::Limits limits()
    {
        // Eight sockets in all and two per address, with connection caps high enough that admit
        // always succeeds.
        HttpListener::Limits limits;
        limits.maxConnections = 64;
        limits.maxPeerConnections = 8;
        limits.maxSockets = 8;
        limits.maxPeerSockets = 2;
        limits.workers = 1;
        return limits;
    }
};

TEST_P(SocketEvictionTest, ClosesTheOldestOfTheSiteHoldingMostForOneHoldingFewer)
{
    const auto core = std::make_shared<ListenerCore>(limits(), HttpListener::Service{});
    const HeldConnections held = hold(*core, GetParam().held, true);
    const std::unique_ptr<ConnectionSlot> newcomer =
        core->admit(asio::ip::make_address(GetParam().newcomer));
    // The connection cap has room, so only the socket decision is being tested.
    ASSERT_TRUE(newcomer);

    EXPECT_EQ(core->admitSocket(*newcomer), GetParam().admitted);
    EXPECT_EQ(held.closedGroups(), GetParam().closedGroup < 0
                                       ? std::vector<int>{}
                                       : std::vector<int>{GetParam().closedGroup});
}

INSTANTIATE_TEST_SUITE_P(Shapes, SocketEvictionTest,
                         testing::Values(Eviction{"ASlash64PerSocketFillsOnlyItsSitesQuarter",
                                                  {{"2001:db8:1:1::1", 1, progressing},
                                                   {"2001:db8:1:2::1", 1, progressing}},
                                                  "2001:db8:1:3::1",
                                                  false,
                                                  -1},
                                         Eviction{"ASiteAtItsQuarterLeavesOthersTheirRoom",
                                                  {{"2001:db8:1:1::1", 1, progressing},
                                                   {"2001:db8:1:2::1", 1, progressing}},
                                                  "2001:db8:2:1::1",
                                                  true,
                                                  -1},
                                         Eviction{"WithinASiteTheAddressHoldingMoreGivesWay",
                                                  {{"2001:db8:1:1::1", 2, progressing}},
                                                  "2001:db8:1:2::1",
                                                  true,
                                                  0},
                                         Eviction{"AtTheTotalTheSiteHoldingMostGivesWay",
                                                  {{"192.0.2.1", 1, progressing},
                                                   {"192.0.2.2", 1, progressing},
                                                   {"192.0.2.3", 2, progressing},
                                                   {"192.0.2.4", 1, progressing},
                                                   {"2001:db8:1:1::1", 1, progressing},
                                                   {"2001:db8:2:1::1", 1, progressing},
                                                   {"2001:db8:3:1::1", 1, progressing}},
                                                  "198.51.100.1",
                                                  true,
                                                  2},
                                         Eviction{"AtTheTotalEqualsKeepTheirSockets",
                                                  {{"192.0.2.1", 1, progressing},
                                                   {"192.0.2.2", 1, progressing},
                                                   {"192.0.2.3", 2, progressing},
                                                   {"192.0.2.4", 1, progressing},
                                                   {"2001:db8:1:1::1", 1, progressing},
                                                   {"2001:db8:2:1::1", 1, progressing},
                                                   {"2001:db8:3:1::1", 1, progressing}},
                                                  "192.0.2.1",
                                                  false,
                                                  -1}),
                         [](const testing::TestParamInfo<Eviction> &info) {
                             return info.param.name;
                         });

// The default limits, as far as the descriptors allow them: one device behind each of the
// 1,534 /64s of a carrier's /48 opens its WebSocket.
TEST(SiteSocketTest, OneSlash48OfOneSocketPerSlash64TakesItsQuarterAndLeavesTheRest)
{
    // The test uses the default limits and reads them back from core->limits rather than naming
    // their numbers.
    const auto core =
        std::make_shared<ListenerCore>(HttpListener::Limits{}, HttpListener::Service{});
    const HttpListener::Limits &limits = core->limits;
    std::vector<std::unique_ptr<ConnectionSlot>> places;
    std::vector<std::shared_ptr<FakeConnection>> devices;
    int sockets = 0;
    // Each of 1534 /64s under 2001:db8:1 gets one address. An admit that is refused is skipped, so
    // only admitted devices are tracked and counted.
    for (int n = 1; n <= 1534; ++n) {
        const auto address = asio::ip::make_address("2001:db8:1:" + std::to_string(n) + "::1");
        std::unique_ptr<ConnectionSlot> slot = core->admit(address);
        if (!slot)
            continue;
        devices.push_back(std::make_shared<FakeConnection>(progressing));
        core->track(*slot, devices.back());
        sockets += core->admitSocket(*slot) ? 1 : 0;
        places.push_back(std::move(slot));
    }
    const std::unique_ptr<ConnectionSlot> otherSite =
        core->admit(asio::ip::make_address("2001:db8:2:1::1"));
    const std::unique_ptr<ConnectionSlot> ipv4 = core->admit(asio::ip::make_address("192.0.2.1"));

    // The /48 ends with as many sockets as the least of 1534, a quarter of maxConnections and a
    // quarter of maxSockets. No device is aborted along the way.
    EXPECT_EQ(sockets, std::min({1534, limits.maxConnections / 4, limits.maxSockets / 4}));
    EXPECT_TRUE(std::none_of(devices.begin(), devices.end(),
                             [](const auto &device) { return device->aborted; }));
    // After that, an address in another /48 and an IPv4 address still get both a connection and a
    // socket.
    ASSERT_TRUE(otherSite && ipv4);
    EXPECT_TRUE(core->admitSocket(*otherSite));
    EXPECT_TRUE(core->admitSocket(*ipv4));
}

} // namespace

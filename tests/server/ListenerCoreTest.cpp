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
    const auto core = std::make_shared<ListenerCore>(limits(1), HttpListener::Service{});
    const std::unique_ptr<ConnectionSlot> held = core->admit(first());
    ASSERT_TRUE(held);

    EXPECT_EQ(core->admit(second()) == nullptr, GetParam().shared);
}

TEST_P(ListenerCoreTest, CountsTheWebSocketsOfAnIpv6AddressByItsSlash64)
{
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

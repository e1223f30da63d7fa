#include "server/articles/AddressPolicy.h"
#include "server/articles/FetchResponseParser.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char *address;
    bool allowed;
};

void PrintTo(const AddressCase &shown, std::ostream *out)
{
    *out << shown.address;
}

class AddressPolicyTest : public testing::TestWithParam<AddressCase>
{};

TEST_P(AddressPolicyTest, AllowsOnlyPublicAddresses)
{
    EXPECT_EQ(AddressPolicy().allows(QHostAddress(QLatin1String(GetParam().address))),
              GetParam().allowed)
        << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AddressPolicyTest,
    testing::Values(AddressCase{"93.184.216.34", true}, AddressCase{"2606:2800:220:1::1", true},
                    AddressCase{"127.0.0.1", false}, AddressCase{"127.8.9.10", false},
                    AddressCase{"::1", false}, AddressCase{"10.1.2.3", false},
                    AddressCase{"172.16.0.1", false}, AddressCase{"172.31.255.255", false},
                    AddressCase{"172.32.0.1", true}, AddressCase{"192.168.1.1", false},
                    AddressCase{"169.254.169.254", false}, AddressCase{"100.64.0.1", false},
                    AddressCase{"0.0.0.0", false}, AddressCase{"224.0.0.1", false},
                    AddressCase{"255.255.255.255", false}, AddressCase{"fe80::1", false},
                    AddressCase{"fd12:3456::1", false}, AddressCase{"ff02::1", false},
                    AddressCase{"::ffff:127.0.0.1", false}, AddressCase{"::ffff:10.0.0.1", false},
                    AddressCase{"::ffff:93.184.216.34", true}, AddressCase{"::", false}),
    [](const testing::TestParamInfo<AddressCase> &info) {
        std::string name = info.param.address;
        for (char &character : name) {
            if (!std::isalnum(static_cast<unsigned char>(character)))
                character = '_';
        }
        return name + (info.param.allowed ? "_allowed" : "_refused");
    });

TEST(AddressPolicyTest, ATestMayAllowLoopbackOnly)
{
    const AddressPolicy policy(true);

    EXPECT_TRUE(policy.allows(QHostAddress("127.0.0.1")));
    EXPECT_TRUE(policy.allows(QHostAddress("::1")));
    EXPECT_FALSE(policy.allows(QHostAddress("192.168.1.1")));
}

using State = FetchResponseParser::State;

TEST(FetchResponseParserTest, ReadsABodyByLengthArrivingInPieces)
{
    FetchResponseParser parser(1024);
    parser.feed("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nconTent-length: 10\r\n\r\n01234");

    EXPECT_EQ(parser.state(), State::Body);
    parser.feed("56789extra");

    EXPECT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.status(), 200);
    EXPECT_EQ(parser.header("content-type"), "text/html");
    EXPECT_EQ(parser.body(), "0123456789");
}

TEST(FetchResponseParserTest, ReadsAChunkedBody)
{
    FetchResponseParser parser(1024);
    parser.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;ext=1\r\nWiki\r\n5\r\n");
    parser.feed("pedia\r\n0\r\nTrailer: x\r\n\r\n");

    EXPECT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.body(), "Wikipedia");
}

TEST(FetchResponseParserTest, ABodyWithoutFramingEndsWithTheConnection)
{
    FetchResponseParser parser(1024);
    parser.feed("HTTP/1.0 200 OK\r\n\r\nall of it");
    EXPECT_EQ(parser.state(), State::Body);

    parser.finish();

    EXPECT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.body(), "all of it");
}

TEST(FetchResponseParserTest, CutsTheBodyAtTheCap)
{
    FetchResponseParser parser(4);
    parser.feed("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");

    EXPECT_EQ(parser.state(), State::Complete);
    EXPECT_TRUE(parser.truncated());
    EXPECT_EQ(parser.body(), "0123");
}

TEST(FetchResponseParserTest, FailsOnBrokenResponses)
{
    FetchResponseParser garbage(1024);
    garbage.feed("SSH-2.0-OpenSSH\r\n\r\n");
    FetchResponseParser endless(1024, 16);
    endless.feed("HTTP/1.1 200 OK\r\nX-Long: aaaaaaaaaaaaaaaaaaaaaaa");
    FetchResponseParser cut(1024);
    cut.feed("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    cut.finish();

    EXPECT_EQ(garbage.state(), State::Failed);
    EXPECT_EQ(endless.state(), State::Failed);
    EXPECT_EQ(cut.state(), State::Failed);
}

TEST(FetchResponseParserTest, ARedirectHasNoBodyToWaitFor)
{
    FetchResponseParser parser(1024);
    parser.feed("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n");

    EXPECT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.header("Location"), "/next");
}

} // namespace

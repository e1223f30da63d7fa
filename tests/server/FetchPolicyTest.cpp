#include "server/articles/AddressPolicy.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char *address;
    bool allowed;
};

// Lets gtest print a case by its address instead of its raw bytes.
void PrintTo(const AddressCase &shown, std::ostream *out)
{
    *out << shown.address;
}

class AddressPolicyTest : public testing::TestWithParam<AddressCase>
{};

TEST_P(AddressPolicyTest, AllowsOnlyPublicAddresses)
{
    // The address is streamed with a failure, so the failing case can be read in the output.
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

} // namespace

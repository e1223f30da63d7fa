#include "ui/shell/LaunchOptions.h"

#include <gtest/gtest.h>

namespace {

struct LaunchCase
{
    const char *name;
    QStringList arguments;
    bool onboardingDone;
    bool welcome;
    bool library;
    LaunchOptions::SelfTest selfTest;
    std::optional<QString> snapshotFolder;
    bool dark;
    QStringList urls;
};

void PrintTo(const LaunchCase &c, std::ostream *os)
{
    *os << c.name;
}

using LaunchSelfTest = LaunchOptions::SelfTest;

class LaunchOptionsTest : public testing::TestWithParam<LaunchCase>
{};

TEST_P(LaunchOptionsTest, SwitchesDecideTheLaunch)
{
    const LaunchCase &c = GetParam();
    const LaunchOptions options = LaunchOptions::from(c.arguments, c.onboardingDone);
    EXPECT_EQ(options.showWelcome, c.welcome);
    EXPECT_EQ(options.showLibrary, c.library);
    EXPECT_EQ(options.selfTest, c.selfTest);
    EXPECT_EQ(options.snapshotFolder, c.snapshotFolder);
    EXPECT_EQ(options.dark, c.dark);
    EXPECT_EQ(options.urls, c.urls);
}

const QString dir = QStringLiteral("/tmp/shots");

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchOptionsTest,
    testing::Values(
        LaunchCase{"FirstLaunch", {}, false, true, false, LaunchSelfTest::None, {}, false, {}},
        LaunchCase{"Onboarded", {}, true, false, false, LaunchSelfTest::None, {}, false, {}},
        LaunchCase{"SnapshotNotOnboarded",
                   {"--snapshot", dir},
                   false,
                   false,
                   true,
                   LaunchSelfTest::None,
                   dir,
                   false,
                   {}},
        LaunchCase{"SnapshotWithWelcome",
                   {"--snapshot", dir, "--welcome"},
                   false,
                   true,
                   true,
                   LaunchSelfTest::None,
                   dir,
                   false,
                   {}},
        LaunchCase{"SnapshotLast",
                   {"--snapshot"},
                   false,
                   false,
                   true,
                   LaunchSelfTest::None,
                   {},
                   false,
                   {}},
        LaunchCase{"SnapshotTwice",
                   {"--snapshot", "a", "--snapshot", "b"},
                   true,
                   false,
                   true,
                   LaunchSelfTest::None,
                   "a",
                   false,
                   {}},
        LaunchCase{"SnapshotDark",
                   {"--dark", "--snapshot", dir},
                   true,
                   false,
                   true,
                   LaunchSelfTest::None,
                   dir,
                   true,
                   {}},
        LaunchCase{
            "DarkAlone", {"--dark"}, true, false, false, LaunchSelfTest::None, {}, false, {}},
        LaunchCase{"SelfTestQuickPanel",
                   {"--selftest-quickpanel"},
                   false,
                   false,
                   false,
                   LaunchSelfTest::QuickPanel,
                   {},
                   false,
                   {}},
        LaunchCase{"BothSelfTests",
                   {"--selftest", "--selftest-quickpanel"},
                   false,
                   false,
                   false,
                   LaunchSelfTest::QuickPanel,
                   {},
                   false,
                   {}},
        LaunchCase{"SelfTestWithValue",
                   {"--selftest=5"},
                   false,
                   false,
                   false,
                   LaunchSelfTest::None,
                   {},
                   false,
                   {}},
        LaunchCase{"WelcomeOnboarded",
                   {"--welcome"},
                   true,
                   true,
                   false,
                   LaunchSelfTest::None,
                   {},
                   false,
                   {}},
        LaunchCase{
            "Library", {"--library"}, true, false, true, LaunchSelfTest::None, {}, false, {}},
        LaunchCase{"CapitalSwitch",
                   {"--Library"},
                   true,
                   false,
                   false,
                   LaunchSelfTest::None,
                   {},
                   false,
                   {}},
        LaunchCase{"Url",
                   {"quillmoor://install?id=X"},
                   true,
                   false,
                   false,
                   LaunchSelfTest::None,
                   {},
                   false,
                   {"quillmoor://install?id=X"}}),
    [](const testing::TestParamInfo<LaunchCase> &info) { return info.param.name; });

TEST(LaunchOptions, OnlySelfTestAndSnapshotSwitchesAreUnattended)
{
    EXPECT_TRUE(LaunchOptions::from({"--selftest"}, true).unattended());
    EXPECT_TRUE(LaunchOptions::from({"--snapshot"}, true).unattended());
    EXPECT_FALSE(LaunchOptions::from({"--library", "quillmoor://auth"}, true).unattended());
}

} // namespace

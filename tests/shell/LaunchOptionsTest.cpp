/*
 * Tests how launch arguments, together with whether onboarding is done, decide a launch. They
 * decide which windows show, which self-test runs, where snapshots are saved, whether the look is
 * dark and which addresses are opened. A table drives LaunchOptions::from and compares every
 * resulting field. Separate tests cover which launches run unattended and which dash arguments
 * count as unknown, together with the line printed for them. A last test covers what the arguments
 * handed over by a later launch ask the running copy for.
 */
#include "ui/shell/LaunchOptions.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the inputs, arguments and onboardingDone, followed by the expected value
// of each result field.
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
        LaunchCase{"DarkSnapshotWithoutFolder",
                   {"--dark", "--snapshot"},
                   true,
                   false,
                   true,
                   LaunchSelfTest::None,
                   {},
                   false,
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
    // Self-test and snapshot launches run unattended. A library switch with an address does not.
    EXPECT_TRUE(LaunchOptions::from({"--selftest"}, true).unattended());
    EXPECT_TRUE(LaunchOptions::from({"--snapshot"}, true).unattended());
    EXPECT_FALSE(LaunchOptions::from({"--library", "quillmoor://auth"}, true).unattended());
}

TEST(LaunchOptions, AnyArgumentBeginningWithADashThatHelpDoesNotListIsUnknown)
{
    // Each case pairs arguments with the first unknown switch expected, or none. -h and --help are
    // known, and a folder after --snapshot is a value, not a switch. Qt's own -platform counts as
    // unknown, and so does a lone dash. Only the first unknown one is reported, so --bogus wins
    // over -x.
    const QList<std::pair<QStringList, std::optional<QString>>> cases{
        {{"--library", "--welcome", "--dark", "-h", "quillmoor://auth?code=1"}, std::nullopt},
        {{"--snapshot", "/tmp/shots", "--selftest", "--selftest-quickpanel", "--help"},
         std::nullopt},
        {{"--library", "--bogus", "-x"}, "--bogus"},
        {{"--Library"}, "--Library"},
        {{"--selftest-library"}, "--selftest-library"},
        {{"-platform", "offscreen"}, "-platform"},
        {{"-"}, "-"},
    };
    for (const auto &[arguments, unknown] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(LaunchOptions::unknownSwitch(arguments), unknown);
    }
    // The line names the switch and points to --help, ending in a newline.
    EXPECT_EQ(
        LaunchOptions::unknownSwitchLine(QStringLiteral("--bogus")),
        QStringLiteral("quillmoor: unknown option --bogus (quillmoor --help lists the options)\n"));
}

// Handed over by a later launch, the switches ask for their windows, never for the welcome of a
// first run, and nothing at all asks the running copy to show itself.
TEST(LaunchOptions, HandedOverArgumentsAskOnlyForWhatTheyName)
{
    struct Case
    {
        QStringList arguments;
        bool welcome;
        bool library;
        bool something;
    };
    // An empty list and --dark alone ask for nothing. --welcome, --library or an address each ask
    // for their own window or action.
    const QList<Case> cases{
        {{}, false, false, false},
        {{"--dark"}, false, false, false},
        {{"--welcome"}, true, false, true},
        {{"--library"}, false, true, true},
        {{"quillmoor://install?id=X"}, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const LaunchOptions asked = LaunchOptions::handedOver(c.arguments);
        EXPECT_EQ(asked.showWelcome, c.welcome);
        EXPECT_EQ(asked.showLibrary, c.library);
        EXPECT_EQ(asked.asksForSomething(), c.something);
    }
}

} // namespace

/*
 * Tests SkillUpdateChecker, which, once started with a library, waits on its environment's clock,
 * asks the server which installed skills have changed and writes them into the library's skill
 * updates before emitting checked. The fixture installs nothing by itself: it detects a .claude
 * folder and serves catalogue "v2", so a test that installs "v1" should see pdf, and only pdf, as
 * changed. The clock is a ManualClock, so every wait the checker asks for is recorded and only
 * passes when a test advances it. Closing the library's install sheet is a second way to start a
 * check at once.
 */
#include "SkillScreenFixture.h"
#include "fakes/ManualClock.h"
#include "library/InstallRequests.h"
#include "shell/LogLines.h"
#include "ui/skills/model/SkillUpdateChecker.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The two catalogues differ only in pdf's hash ("1111" against "aaaa"), so a v1 install checked
// against v2 yields the single update "pdf".
const QList<CatalogueSkill> checkerV1{{"pdf", "1111"}, {"review", "2222"}};
const QList<CatalogueSkill> checkerV2{{"pdf", "aaaa"}, {"review", "2222"}};

class UpdateChecker : public SkillScreens
{
protected:
    void SetUp() override
    {
        SkillScreens::SetUp();
        detect({".claude"});
        startServer(catalogue("v2", checkerV2));
    }

    // Passing std::nullopt gives an environment without a server, which the checker treats as a
    // reason not to start.
    std::unique_ptr<SkillUpdateChecker> checker(const std::optional<QUrl> &base)
    {
        SkillEnvironment manual = environment(base);
        // The checker keeps a raw pointer; the fixture's shared_ptr member keeps the clock alive
        // longer than any checker a test makes.
        manual.clock = clock.get();
        return std::make_unique<SkillUpdateChecker>(manual);
    }

    QStringList updateNames()
    {
        QStringList names;
        for (const SkillUpdate &update : library().skillUpdates())
            names.append(update.name);
        return names;
    }

    // A loopback address where nothing answers.
    static QUrl deadAddress()
    {
        // Listening on port 0 takes a free loopback port; the server closes when this function
        // returns, so the port refuses connections.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(UpdateChecker, ChecksTwentySecondsInThenTwelveHoursAfterEachCheckEnds)
{
    install("v1", checkerV1);
    openSession();
    const auto running = checker(serverBase());
    QSignalSpy checks(running.get(), &SkillUpdateChecker::checked);
    running->start(library(serverBase()));
    // Starting asks for exactly one wait, of 20 seconds, and sends nothing yet.
    EXPECT_EQ(clock->requestedWaits(), QList<std::chrono::milliseconds>{20s});

    // At 19 seconds the first wait has not ended, so processing events must not produce a check.
    clock->advance(19s);
    QCoreApplication::processEvents();
    EXPECT_EQ(checks.size(), 0);
    clock->advance(1s);
    // The check takes an hour of the clock's time before its answer comes.
    clock->advance(1h);
    ASSERT_TRUE(eventually([&] { return checks.size() == 1; }));
    EXPECT_EQ(updateNames(), QStringList{"pdf"});
    // The 12-hour wait is asked for only after the check's hour-long answer came in, so the next
    // check is timed from the end of this one.
    EXPECT_EQ(clock->requestedWaits(), (QList<std::chrono::milliseconds>{20s, 12h}));

    // Emptying the list means the second check has to write "pdf" again for the last expectation
    // to hold.
    library().setSkillUpdates({});
    // 12 h minus 1 s after the first check ended is one second short of the second wait.
    clock->advance(12h - 1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(checks.size(), 1);
    clock->advance(1s);
    ASSERT_TRUE(eventually([&] { return checks.size() == 2; }));
    EXPECT_EQ(updateNames(), QStringList{"pdf"});
}

TEST_F(UpdateChecker, ClosingTheInstallSheetChecksAtOnce)
{
    install("v1", checkerV1);
    openSession();
    const auto running = checker(serverBase());
    QSignalSpy checks(running.get(), &SkillUpdateChecker::checked);
    running->start(library(serverBase()));
    // The closed sheet starts a check without any clock advance, which is the only path to a check
    // in this test.
    library().installSheetClosed(true);
    ASSERT_TRUE(eventually([&] { return checks.size() == 1; }));
    EXPECT_EQ(updateNames(), QStringList{"pdf"});
}

TEST_F(UpdateChecker, WithoutAServerNothingStarts)
{
    const auto idle = checker(std::nullopt);
    idle->start(library());
    EXPECT_FALSE(idle->started());
    // Without a server the checker leaves the library's onInstallSheetClosed hook unset and asks
    // the clock for nothing.
    EXPECT_FALSE(library().onInstallSheetClosed);
    EXPECT_TRUE(clock->requestedWaits().isEmpty());
}

TEST_F(UpdateChecker, WithoutGitHubSkillsTheListEmptiesWithoutAsking)
{
    // Nothing answers there: only a check that sends nothing can empty the list.
    const auto running = checker(deadAddress());
    QSignalSpy checks(running.get(), &SkillUpdateChecker::checked);
    running->start(library(deadAddress()));
    // The list is filled by hand so that an emptied list can only come from the check below.
    library().setSkillUpdates({{"old", owner, repo, "skills/old"}});
    library().installSheetClosed(true);
    ASSERT_TRUE(eventually([&] { return checks.size() == 1; }));
    EXPECT_TRUE(library().skillUpdates().isEmpty());
}

TEST_F(UpdateChecker, AFailedCheckKeepsTheLastAnswer)
{
    // Both cases share the v1 install; the first sends no session (openSession is never called),
    // the second sends requests to a port where nothing listens.
    install("v1", checkerV1);
    const struct
    {
        const char *name;
        std::function<QUrl()> base;
    } cases[] = {
        {"no session token", [&] { return serverBase(); }},
        {"no answer", [] { return deadAddress(); }},
    };
    for (const auto &test : cases) {
        // Each case refills the list, so a case that wrongly emptied it cannot be hidden by the
        // case before.
        library().setSkillUpdates({{"kept", owner, repo, "skills/kept"}});
        const QPointer<InstallRequests> installs(&library().installs());
        const LogLines log;
        // The static check is driven directly with a guarded pointer to the installs and a client
        // for the case's address; finish runs the task to its end.
        const Task<void> check = SkillUpdateChecker::check(installs, client(test.base()));
        finish(check);
        EXPECT_EQ(updateNames(), QStringList{"kept"}) << test.name;
        EXPECT_EQ(log.joined(), QString()) << test.name << ": a failed check logs nothing";
    }
}

TEST_F(UpdateChecker, StartsOnlyOnce)
{
    const auto running = checker(serverBase());
    running->start(library(serverBase()));
    // The second start, with a library that has no server, is ignored: the single 20-second wait
    // stays the only one asked for.
    running->start(library());
    EXPECT_TRUE(running->started());
    EXPECT_EQ(clock->requestedWaits(), QList<std::chrono::milliseconds>{20s});
}

TEST_F(UpdateChecker, DestroyedWhileWaitingItChecksNoMore)
{
    install("v1", checkerV1);
    openSession();
    auto running = checker(serverBase());
    running->start(library(serverBase()));
    // Destroying the checker while its first wait is pending must cancel both the timed check and
    // the install-sheet hook.
    running.reset();
    clock->advance(20s);
    library().installSheetClosed(true);
    // Twenty passes of up to 10 ms each give any check that still ran the time to reach the
    // library.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(library().skillUpdates().isEmpty());
}

} // namespace

/*
 * Checks crash reporting across three launches that share one home and one test server. A killed
 * launch leaves one report file, and the next launch uploads it to the server's diagnostics folder
 * and removes it. A third launch must send nothing more. filesUnder counts files recursively, so
 * both folders are judged by their file counts alone.
 */
#include "common/Eventually.h"
#include "common/TestBuild.h"
#include "e2e/Quillmoor.h"
#include "server/ServerProcess.h"

#include <QDirIterator>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

int filesUnder(const QString &folder)
{
    int count = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++count;
    }
    return count;
}

TEST(CrashReportEndToEnd, ACrashIsUploadedOnceAtTheNextLaunch)
{
    ServerProcess server;
    ASSERT_TRUE(server.isRunning());
    QuillmoorHome home;
    // The installed properties carry this server's address, so uploads go to the local server
    // started above.
    home.installWithProperties(R"({"VodeRUZEzud":")" + server.baseUrl().toString().toUtf8() +
                               R"("})");
    const QString reports = home.path(QStringLiteral("home/.local/share/Clip/crashes"));
    const QString uploads = server.dataFolder() + QStringLiteral("/diagnostics");

    {
        std::unique_ptr<RunningQuillmoor> crashing = home.start({});
        // Set up, so with its crash handler in place.
        ASSERT_TRUE(home.waitUntilServing(*crashing)) << crashing->readLog().toStdString();
        ::kill(pid_t(crashing->process->processId()), SIGSEGV);
        ASSERT_TRUE(crashing->process->waitForFinished(TestBuild::scaledMs(20'000)));
        EXPECT_EQ(crashing->process->exitStatus(), QProcess::CrashExit);
        // Exactly one report is expected for the one crash, and it is checked before the next
        // launch can upload it.
        ASSERT_EQ(filesUnder(reports), 1);
    }
    {
        std::unique_ptr<RunningQuillmoor> next = home.start({});
        // This waits 30'000 ms rather than the default, scaled like every limit, since the upload
        // happens some time after launch.
        EXPECT_TRUE(eventually([&] { return filesUnder(uploads) == 1; }, 30'000))
            << next->readLog().toStdString();
        EXPECT_EQ(filesUnder(reports), 0);
        // Each launch is ended and waited for before the next starts, so two launches never share
        // the home at once.
        next->process->terminate();
        next->process->waitForFinished();
    }
    {
        std::unique_ptr<RunningQuillmoor> later = home.start({});
        EXPECT_TRUE(eventually(
            [&] { return later->readLog().contains(QStringLiteral("panel shows in a window")); }));
        // Nothing tells when a launch with no report left would have sent one: it runs a while.
        QTest::qWait(TestBuild::scaledMs(3000));
        // Still one upload: the report already sent was not sent again.
        EXPECT_EQ(filesUnder(uploads), 1);
        later->process->terminate();
        later->process->waitForFinished();
    }
}

} // namespace

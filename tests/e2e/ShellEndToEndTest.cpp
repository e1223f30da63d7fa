/*
 * Runs the program from the command line in a QuillmoorHome and checks what it logs, prints,
 * writes and returns: the self-tests, the hand-over of links from a later launch, snapshot runs
 * and help. Tests that need a running copy wait on its runtime socket or its log before they act,
 * so each step falls at a known stage of the program.
 */
#include "common/DrawnPicture.h"
#include "common/Eventually.h"
#include "e2e/Quillmoor.h"
#include "server/ServerProcess.h"
#include "x11/Xclip.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(ShellEndToEnd, TheSelfTestCountsACopyMadeMeanwhile)
{
    QuillmoorHome home;
    std::unique_ptr<RunningQuillmoor> app = home.start({QStringLiteral("--selftest")});
    // Set up, so watching the clipboard.
    ASSERT_TRUE(home.waitUntilServing(*app)) << app->readLog().toStdString();
    const std::unique_ptr<HelperProcess> copy =
        Xclip::copy(QStringLiteral("UTF8_STRING"), "a copy made during the self-test");
    // The self-test ends by itself; 40 seconds bounds it.
    ASSERT_TRUE(eventually([&] { return app->process->state() == QProcess::NotRunning; }, 40'000));
    EXPECT_EQ(app->process->exitCode(), 0);
    const QString log = app->readLog();
    EXPECT_TRUE(log.contains(QStringLiteral("selftest sandbox=false clips=1 cursor=nil home=")))
        << log.toStdString();
    // "a copy made during the self-test" is 32 characters long, hence chars=32.
    EXPECT_TRUE(
        log.contains(QStringLiteral("selftest clip kind=text ai=pending chars=32 sensitive=false")))
        << log.toStdString();
}

TEST(ShellEndToEnd, WithTheLoopbackServerTheSelfTestReportsTheSyncCursor)
{
    ServerProcess server;
    ASSERT_TRUE(server.isRunning());
    QuillmoorHome home;
    // The written Info.json points the program at the loopback server's base URL, so the self-test
    // reports a numeric cursor in place of nil.
    home.installWithProperties(R"({"VodeRUZEzud":")" + server.baseUrl().toString().toUtf8() +
                               R"("})");
    QString log;
    EXPECT_EQ(home.run({QStringLiteral("--selftest")}, &log, 60'000), 0) << log.toStdString();
    EXPECT_TRUE(log.contains(
        QRegularExpression(QStringLiteral("selftest sandbox=false clips=0 cursor=[0-9]+ home="))))
        << log.toStdString();
}

TEST(ShellEndToEnd, TheQuickPanelSelfTestLogsItsThreeLines)
{
    QuillmoorHome home;
    QString log;
    EXPECT_EQ(home.run({QStringLiteral("--selftest-quickpanel")}, &log), 0);
    EXPECT_EQ(log.count(QStringLiteral("selftest quickpanel ")), 3) << log.toStdString();
}

TEST(ShellEndToEnd, ALaterLaunchHandsItsLinkOverAndLeaves)
{
    QuillmoorHome home;
    std::unique_ptr<RunningQuillmoor> first = home.start({});
    ASSERT_TRUE(home.waitUntilListening());
    // Each later launch hands its argument to the first copy and exits with 0, even when the link
    // is malformed.
    EXPECT_EQ(home.run({QStringLiteral("quillmoor://install?id=X")}), 0);
    EXPECT_EQ(home.run({QStringLiteral("quillmoor://%zz?code=secret")}), 0);
    QString refused;
    // While the first copy holds the library, a self-test is refused with exit code 1.
    EXPECT_EQ(home.run({QStringLiteral("--selftest")}, &refused), 1);
    EXPECT_TRUE(refused.contains(QStringLiteral("another instance holds this library")));
    EXPECT_TRUE(eventually(
        [&] {
            return first->readLog().contains(
                QStringLiteral("url refused (malformed): quillmoor://%zz"));
        },
        5000))
        << first->log.toStdString();
    // first->log was filled by readLog while polling above, so the plain field already holds the
    // whole log.
    EXPECT_TRUE(first->log.contains(QStringLiteral("install request is no longer pending")));
    // The query of the refused link must not reach the log.
    EXPECT_FALSE(first->log.contains(QStringLiteral("secret")));
    // No tray on this display: the panel shows in a window of its own.
    EXPECT_TRUE(eventually(
        [&] { return first->readLog().contains(QStringLiteral("the panel shows in a window")); },
        6000));
    // Ended here explicitly; RunningQuillmoor's destructor would otherwise terminate it at the end
    // of scope.
    first->process->terminate();
    first->process->waitForFinished();
}

TEST(ShellEndToEnd, ASnapshotRunWritesItsPicturesAndEnds)
{
    QuillmoorHome home;
    const QString folder = home.path(QStringLiteral("shots"));
    QString log;
    EXPECT_EQ(
        home.run({QStringLiteral("--snapshot"), folder, QStringLiteral("--dark")}, &log, 40'000), 0)
        << log.toStdString();
    // The library window, every screen of the gallery, the panel and the quick panel.
    const QStringList written = QDir(folder).entryList({QStringLiteral("*.png")});
    for (const char *name :
         {"library-Quillmoor.png", "account.png", "library-settings.png", "general-settings.png",
          "copied-hud.png", "inspector-digest.png", "skills-manager.png", "skill-import.png",
          "onboarding.png", "menu-panel.png", "quick-panel-Quick-Paste.png"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(name)))
            << name << " not in " << written.join(u' ').toStdString();
    EXPECT_FALSE(written.filter(QStringLiteral("quick-panel-")).isEmpty())
        << written.join(u' ').toStdString();
    // Every written PNG, named above or not, must pass isDrawn.
    for (const QString &name : written)
        EXPECT_TRUE(isDrawn(QImage(QDir(folder).filePath(name)))) << name.toStdString();
}

// Asked for help, it answers and ends, whether or not it could reach a display.
TEST(ShellEndToEnd, HelpPrintsTheOptionsAndEndsWithOrWithoutADisplay)
{
    // The same checks run once with the inherited DISPLAY and once with DISPLAY set empty.
    for (const bool display : {true, false}) {
        QuillmoorHome home;
        if (!display)
            home.setEnvironment(QStringLiteral("DISPLAY"), QString());
        std::unique_ptr<RunningQuillmoor> app = home.start({QStringLiteral("--help")});
        ASSERT_TRUE(eventually([&] { return app->process->state() == QProcess::NotRunning; }))
            << display;
        EXPECT_EQ(app->process->exitStatus(), QProcess::NormalExit) << display;
        EXPECT_EQ(app->process->exitCode(), 0) << display << app->readLog().toStdString();
        const QString printed = QString::fromLocal8Bit(app->process->readAllStandardOutput());
        for (const char *option : {"--library", "--snapshot", "--help"})
            EXPECT_TRUE(printed.contains(QLatin1String(option))) << display << option;
        // Asking for help must create no data folder under the temporary home.
        EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("home/.local/share/Clip")))) << display;
    }
}

TEST(ShellEndToEnd, ASnapshotIntoAnUnwritableFolderEndsWithOne)
{
    QuillmoorHome home;
    // A regular file named "file" makes "file/shots" impossible to create, so the snapshot must
    // fail with exit code 1.
    QFile blocker(home.path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(home.run({QStringLiteral("--snapshot"), home.path(QStringLiteral("file/shots"))}), 1);
}

} // namespace

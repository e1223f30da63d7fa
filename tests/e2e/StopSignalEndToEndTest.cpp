#include "common/Eventually.h"
#include "e2e/Quillmoor.h"
#include "store/LibraryStore.h"
#include "store/SharedStore.h"
#include "x11/HelperProcess.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct StopCase
{
    const char *name;
    int signal;
};

void PrintTo(const StopCase &c, std::ostream *out)
{
    *out << c.name;
}

const QString copyTaken = QStringLiteral("copy taken for the library");

// A home whose settings let capture begin at once, without the introduction.
void skipIntroduction(const QuillmoorHome &home)
{
    QDir().mkpath(home.path(QStringLiteral("home/.config/Quillmoor")));
    QFile settings(home.path(QStringLiteral("home/.config/Quillmoor/Quillmoor.conf")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\ncaptureIntroSeen=true\n");
}

qsizetype clipsInLibraryFile(const QuillmoorHome &home)
{
    const QDir library(home.path(QStringLiteral("home/.local/share/Clip")));
    const std::unique_ptr<LibraryStore> store =
        LibraryStore::openFile(library.filePath(QString::fromLatin1(SharedStore::databaseFileName)),
                               library.filePath(QStringLiteral("images")));
    return store->exportable().size();
}

class StopSignalEndToEnd : public testing::TestWithParam<StopCase>
{};

// The session ends in the middle of a burst of copies: the ones taken before the signal,
// and any taken while the program winds down, are all in the library file after it.
TEST_P(StopSignalEndToEnd, StoresEveryCopyTakenThenExitsWithZero)
{
    QuillmoorHome home;
    skipIntroduction(home);
    home.setEnvironment(QStringLiteral("QT_LOGGING_RULES"),
                        QStringLiteral("com.marrowfield.clip.store.debug=true"));
    std::unique_ptr<RunningQuillmoor> app = home.start({});
    ASSERT_TRUE(home.waitUntilListening());
    // A read outlasting the gap is dropped as its owner changes; the sanitizer build on a busy
    // machine reads slower than a few milliseconds.
    HelperProcess copies(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                         {"--copies", "2000", "--gap", "10"});
    const auto taken = [&app] { return app->readLog().count(copyTaken); };
    ASSERT_TRUE(eventually([&] { return taken() >= 20; })) << app->log.toStdString();

    const qsizetype takenBeforeSignal = taken();
    ASSERT_EQ(::kill(pid_t(app->process->processId()), GetParam().signal), 0);
    ASSERT_TRUE(eventually([&] { return app->process->state() == QProcess::NotRunning; }));

    EXPECT_EQ(app->process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->process->exitCode(), 0) << app->readLog().toStdString();
    const qsizetype stored = clipsInLibraryFile(home);
    EXPECT_GE(stored, takenBeforeSignal);
    EXPECT_EQ(stored, taken());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalEndToEnd,
                         testing::Values(StopCase{"Terminate", SIGTERM},
                                         StopCase{"Interrupt", SIGINT}, StopCase{"HangUp", SIGHUP}),
                         [](const testing::TestParamInfo<StopCase> &info) {
                             return info.param.name;
                         });

} // namespace

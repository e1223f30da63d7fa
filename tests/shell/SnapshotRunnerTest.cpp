#include "ui/shell/SnapshotRunner.h"

#include "common/DrawnPicture.h"
#include "fakes/ManualClock.h"
#include "shell/LogLines.h"
#include "shell/PanelFixture.h"
#include "ui/quickpanel/QuickPanelView.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

struct WindowSizeCase
{
    const char *name;
    QString text;
    std::optional<QSize> size;
};

void PrintTo(const WindowSizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowSizes : public testing::TestWithParam<WindowSizeCase>
{};

TEST_P(WindowSizes, TakeExactlyTwoReadableNumbers)
{
    EXPECT_EQ(SnapshotRunner::windowSize(GetParam().text), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowSizes,
    testing::Values(WindowSizeCase{"Two", "1280x800", QSize(1280, 800)},
                    WindowSizeCase{"Fractions", "1280.4x800.6", QSize(1280, 801)},
                    WindowSizeCase{"One", "1280", std::nullopt},
                    WindowSizeCase{"Three", "1x2x3", std::nullopt},
                    WindowSizeCase{"UnreadablePieceDropped", "1280xwidex800", QSize(1280, 800)},
                    WindowSizeCase{"EmptyPiecesDropped", "x1280xx800x", QSize(1280, 800)}),
    [](const testing::TestParamInfo<WindowSizeCase> &info) { return info.param.name; });

TEST(SnapshotLabels, SpacesAndSlashesBecomeHyphensAndUntitledWindowsTheirIndex)
{
    EXPECT_EQ(SnapshotRunner::label(QStringLiteral("Quillmoor Clips"), 3),
              QStringLiteral("Quillmoor-Clips"));
    EXPECT_EQ(SnapshotRunner::label(QStringLiteral("a/b c"), 0), QStringLiteral("a-b-c"));
    EXPECT_EQ(SnapshotRunner::label(QString(), 7), QStringLiteral("window7"));
}

struct SnapshotRun
{
    explicit SnapshotRun(const QString &folder)
        : runner(
              folder, fixture.settings, fixture.quickPanel, [this] { return fixture.makePanel(); },
              {{QStringLiteral("first"), [] { return new QLabel(QStringLiteral("one")); }},
               {QStringLiteral("second/part"), [] { return new QLabel(QStringLiteral("two")); }}},
              clock, [this](int code) { status = code; })
    {}

    PanelFixture fixture;
    ManualClock clock;
    std::optional<int> status;
    SnapshotRunner runner;
};

// The two windows whose pictures a run owes, each by its title.
struct OwedWindows
{
    explicit OwedWindows(SnapshotRun &run)
    {
        library.setWindowTitle(SnapshotRunner::libraryTitle);
        library.resize(300, 200);
        library.show();
        quickPanel.setWindowTitle(QuickPanelView::windowTitle);
        quickPanel.resize(300, 200);
        run.fixture.quickPanel.onShow = [this] { quickPanel.show(); };
    }

    QLabel library{QStringLiteral("library")};
    QLabel quickPanel{QStringLiteral("quick panel")};
};

TEST(SnapshotRuns, WritesTheGalleryThePanelAndTheQuickPanelThenEnds)
{
    QTemporaryDir folder;
    const QString pictures = folder.filePath(QStringLiteral("shots/deep"));
    SnapshotRun run(pictures);
    run.fixture.settings.setValue(SnapshotRunner::quickQueryKey, QStringLiteral("prompt"));
    run.runner.run();
    run.clock.advance(SnapshotRunner::pollInterval * SnapshotRunner::polls);
    EXPECT_FALSE(run.status.has_value());
    const OwedWindows windows(run);
    run.clock.advance(SnapshotRunner::settleTime + SnapshotRunner::pictureTime * 4);
    ASSERT_EQ(run.status, 0);
    for (const char *name : {"first.png", "second-part.png", "menu-panel.png",
                             "library-Quillmoor.png", "quick-panel-Quick-Paste.png"})
        EXPECT_TRUE(isDrawn(QImage(pictures + u'/' + QLatin1String(name)))) << name;
    EXPECT_EQ(run.fixture.quickPanel.shown, QStringList{QStringLiteral("prompt")});
    const QImage panel(pictures + QStringLiteral("/menu-panel.png"));
    EXPECT_EQ(panel.width(), int(MenuPanel::panelWidth * SnapshotRunner::pixelRatio));
}

// A quick panel that never showed, or shares the library window's title, leaves its
// picture missing: the run says which and fails.
TEST(SnapshotRuns, APictureItOwesThatIsMissingFailsTheRunNamingIt)
{
    QTemporaryDir folder;
    SnapshotRun run(folder.path());
    OwedWindows windows(run);
    run.fixture.quickPanel.onShow = {};
    LogLines log;
    run.runner.run();
    run.clock.advance(SnapshotRunner::pollInterval);
    run.clock.advance(SnapshotRunner::settleTime + SnapshotRunner::pictureTime * 4);
    ASSERT_EQ(run.status, 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("quick-panel-Quick-Paste.png is missing")).size(),
              1)
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines().filter(QStringLiteral("library-Quillmoor.png")).isEmpty());
}

TEST(SnapshotRuns, AFolderThatCannotBeMadeEndsWithOne)
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SnapshotRun run(folder.filePath(QStringLiteral("file/shots")));
    run.runner.run();
    EXPECT_EQ(run.status, 1);
}

} // namespace

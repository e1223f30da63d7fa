#include "ui/shell/SelfTest.h"

#include "fakes/ManualClock.h"
#include "shell/LogLines.h"
#include "shell/PanelFixture.h"
#include "store/LibraryStore.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct LibrarySizeCase
{
    const char *name;
    int clips;
    int shown;
    int lines;
};

void PrintTo(const LibrarySizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SelfTestLines : public testing::TestWithParam<LibrarySizeCase>
{};

TEST_P(SelfTestLines, CountTheLibraryAndDescribeTheNewestClips)
{
    const LibrarySizeCase &c = GetParam();
    PanelFixture fixture;
    for (int i = 0; i < c.clips; ++i) {
        fixture.model.ingest(CopyEvent{.text = QStringLiteral("clip %1 é").arg(i),
                                       .pasteboardTypes = {QStringLiteral("text/plain")},
                                       .at = QDateTime::currentDateTimeUtc()});
    }
    const QStringList lines = SelfTest::libraryLines(*fixture.store, QStringLiteral("/home/ada"));
    ASSERT_EQ(lines.size(), 1 + c.lines);
    EXPECT_EQ(
        lines.first(),
        QStringLiteral("selftest sandbox=false clips=%1 cursor=nil home=/home/ada").arg(c.shown));
    if (c.lines > 0) {
        EXPECT_EQ(lines.at(1),
                  QStringLiteral("selftest clip kind=text ai=pending chars=%1 sensitive=false")
                      .arg(QStringLiteral("clip %1 é").arg(c.clips - 1).size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SelfTestLines,
                         testing::Values(LibrarySizeCase{"Empty", 0, 0, 0},
                                         LibrarySizeCase{"Three", 3, 3, 3},
                                         LibrarySizeCase{"Eighty", 80, 50, 5}),
                         [](const testing::TestParamInfo<LibrarySizeCase> &info) {
                             return info.param.name;
                         });

TEST(SelfTest, AStoredCursorIsReported)
{
    PanelFixture fixture;
    fixture.store->setMeta(QStringLiteral("sync.cursor"), QStringLiteral("1234"));
    EXPECT_TRUE(SelfTest::libraryLines(*fixture.store, QStringLiteral("/h"))
                    .first()
                    .contains(QStringLiteral(" cursor=1234 ")));
}

TEST(SelfTest, AFailingStoreAddsWarningsAndKeepsTheCounts)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("library.sqlite"));
    auto store = LibraryStore::openFile(path, folder.filePath(QStringLiteral("images")));
    ASSERT_TRUE(store);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(8192, 'x'));
    file.close();
    const QStringList lines = SelfTest::libraryLines(*store, QStringLiteral("/h"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("selftest sandbox=false clips=0 cursor=nil home=/h"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("selftest warning: fetch failed")));
}

struct ModeCase
{
    const char *name;
    LaunchOptions::SelfTest mode;
    std::chrono::milliseconds after;
    QStringList lines;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SelfTestModes : public testing::TestWithParam<ModeCase>
{};

TEST_P(SelfTestModes, EndTheProcessWithZeroAfterTheirWait)
{
    PanelFixture fixture;
    ManualClock clock;
    std::optional<int> status;
    SelfTest selfTest(*fixture.store, fixture.quickPanel, clock, [&](int code) { status = code; });
    LogLines log;
    selfTest.runIfRequested(GetParam().mode);
    clock.advance(GetParam().after - std::chrono::milliseconds(1));
    EXPECT_FALSE(status.has_value());
    clock.advance(std::chrono::milliseconds(1));
    if (GetParam().mode == LaunchOptions::SelfTest::None) {
        EXPECT_FALSE(status.has_value());
        EXPECT_TRUE(log.lines().isEmpty());
        return;
    }
    EXPECT_EQ(status, 0);
    for (const QString &line : GetParam().lines)
        EXPECT_EQ(log.lines().filter(line).size(), 1) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelfTestModes,
    testing::Values(
        ModeCase{"None", LaunchOptions::SelfTest::None, std::chrono::minutes(1), {}},
        ModeCase{"Library",
                 LaunchOptions::SelfTest::Library,
                 SelfTest::libraryWait,
                 {"com.marrowfield.clip.selftest selftest sandbox=false clips=0"}},
        ModeCase{"QuickPanel", LaunchOptions::SelfTest::QuickPanel, SelfTest::quickPanelWait, {}}),
    [](const testing::TestParamInfo<ModeCase> &info) { return info.param.name; });

} // namespace

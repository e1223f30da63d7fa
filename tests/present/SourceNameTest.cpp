/*
 * Checks how SourceName turns a source identifier into a shown name. Phone and import sources get
 * fixed names, extensions keep their name as written, and a case-sensitive table comes next.
 * Installed applications are named through an ApplicationIndex, and anything else gets its
 * capitalised last dotted piece. The tests also check that each identifier is asked of the index
 * once and that concurrent callers get the same answers.
 */
#include "present/SourceName.h"

#include "PresentFixtures.h"
#include "common/QtPrinters.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

class SourceNameTest : public testing::Test
{
protected:
    SourceNameTest()
    {
        applications.names = {
            {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files")},
            {QStringLiteral("gimp"), QStringLiteral("GNU Image Manipulation Program")},
            {QStringLiteral("com.apple.mobilesms"), QStringLiteral("Chat")},
            // The table wins over an installed application of the same identifier.
            {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox Web Browser")},
        };
    }

    FakeApplicationIndex applications;
    // Declared after applications, so the index exists when SourceName is built with a pointer to
    // it.
    SourceName names{&applications};
};

TEST_F(SourceNameTest, NamesEachKindOfIdentifier)
{
    // Rows to note: "com.apple.MobileSMS" hits the table, but its lowercase form goes to the
    // index. The table wins for Firefox, and "ß" capitalises to "SS". An identifier with no dot
    // that the index does not know has no name.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        // No identifier.
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        // Phone and import sources.
        {QStringLiteral("ios.clipboard"), QStringLiteral("Copied on iPhone")},
        {QStringLiteral("ios.paste-button"), QStringLiteral("Pasted on iPhone")},
        {QStringLiteral("ios.share"), QStringLiteral("Shared on iPhone")},
        {QStringLiteral("ios.shortcut"), QStringLiteral("Shortcut")},
        {QStringLiteral("ios.quick-capture"), QStringLiteral("Quick capture")},
        {QStringLiteral("quillmoor.skills-import"), QStringLiteral("Imported skills")},
        // An unknown phone source is named like any identifier.
        {QStringLiteral("ios.widget"), QStringLiteral("Widget")},
        // Extensions keep their name as it stands.
        {QStringLiteral("extension.Launcher"), QStringLiteral("Launcher")},
        {QStringLiteral("extension.quick launcher"), QStringLiteral("quick launcher")},
        // Table rows, compared exactly.
        {QStringLiteral("com.apple.MobileSMS"), QStringLiteral("Messages")},
        {QStringLiteral("com.apple.SecurityAgent"), QStringLiteral("Password prompt")},
        {QStringLiteral("com.agilebits.onepassword7"), QStringLiteral("1Password")},
        {QStringLiteral("com.todesktop.230313mzl4w4u92"), QStringLiteral("Cursor")},
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")},
        // Installed applications, with or without a dot.
        {QStringLiteral("com.apple.mobilesms"), QStringLiteral("Chat")},
        {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files")},
        {QStringLiteral("gimp"), QStringLiteral("GNU Image Manipulation Program")},
        // Unknown identifiers: the capitalised last piece, or nothing without a dot.
        {QStringLiteral("org.example.tool"), QStringLiteral("Tool")},
        {QStringLiteral("com.example."), QStringLiteral("Example")},
        {QStringLiteral("org.example.émail"), QStringLiteral("Émail")},
        {QStringLiteral("org.example.ßtool"), QStringLiteral("SStool")},
        {QStringLiteral("org.example.剪贴板"), QStringLiteral("剪贴板")},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QStringLiteral("terminal"), std::nullopt},
    };
    for (const auto &[identifier, expected] : cases)
        EXPECT_EQ(names.of(identifier), expected) << identifier.value_or("(none)").toStdString();
}

TEST_F(SourceNameTest, WithoutAnIndexInstalledApplicationsAreNotLookedUp)
{
    // Built without an index, dotted identifiers still get their last piece, but an undotted one
    // has no name and nothing counts as installed.
    const SourceName withoutIndex;
    EXPECT_EQ(withoutIndex.of(QStringLiteral("org.gnome.Nautilus")), u"Nautilus");
    EXPECT_EQ(withoutIndex.of(QStringLiteral("gimp")), std::nullopt);
    EXPECT_FALSE(withoutIndex.isInstalledApplication(QStringLiteral("gimp")));
}

TEST_F(SourceNameTest, TellsInstalledApplications)
{
    EXPECT_TRUE(names.isInstalledApplication(QStringLiteral("gimp")));
    EXPECT_FALSE(names.isInstalledApplication(QStringLiteral("org.example.tool")));
}

TEST_F(SourceNameTest, AsksTheIndexOncePerIdentifier)
{
    // Three passes over two identifiers make only two index lookups. Answers are therefore cached
    // per identifier, found or not, and isInstalledApplication shares that cache with of().
    for (int paint = 0; paint < 3; ++paint) {
        names.of(QStringLiteral("gimp"));
        names.of(QStringLiteral("org.example.tool"));
        names.isInstalledApplication(QStringLiteral("gimp"));
    }
    EXPECT_EQ(applications.lookups, 2);
}

TEST_F(SourceNameTest, AnswersTheSameFromSeveralThreads)
{
    QList<QThread *> threads;
    std::atomic<int> wrong = 0;
    for (int thread = 0; thread < 4; ++thread) {
        // Four threads each ask for 500 names over 50 identifiers the index does not know. Every
        // answer comes from the last piece, while the threads ask for the same identifiers as the
        // cache fills.
        threads.append(QThread::create([&] {
            for (int round = 0; round < 500; ++round) {
                const QString identifier = QStringLiteral("org.example.tool%1").arg(round % 50);
                if (names.of(identifier) != QStringLiteral("Tool%1").arg(round % 50))
                    ++wrong;
            }
        }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // Each thread gets up to 60 seconds to finish before it is deleted.
        ASSERT_TRUE(thread->wait(QDeadlineTimer(60'000)));
        delete thread;
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

/*
 * Installs the interface word catalog on the running application before each test and removes it
 * after, then checks which shown words it replaces. Mac-only words and the ⌘V shortcut must
 * change. Ordinary labels, shelf names, relative times and source-table names must come through as
 * written. Clip counts must take the singular only for one.
 */
#include "present/InterfaceWords.h"

#include "PresentFixtures.h"
#include "common/QtPrinters.h"
#include "present/ClipDisplay.h"
#include "present/ClipVerb.h"
#include "present/PanelWords.h"
#include "present/SourceName.h"
#include "present/Vocabulary.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

class InterfaceWordsTest : public testing::Test
{
protected:
    // installInterfaceWords returns the installed translator, and a null result fails the test at
    // once.
    void SetUp() override
    {
        catalog = installInterfaceWords(*QCoreApplication::instance());
        ASSERT_TRUE(catalog);
    }

    void TearDown() override
    {
        // The translator is taken off the application before it is deleted, so the application
        // holds no pointer to a freed catalog.
        QCoreApplication::removeTranslator(catalog);
        delete catalog;
    }

    QTranslator *catalog = nullptr;
};

TEST_F(InterfaceWordsTest, ReplacesMacWords)
{
    const Clip clip = clipOf(ClipKind::File, QStringLiteral("/tmp/a"));
    EXPECT_EQ(ClipVerb::label(ClipVerb(ClipVerb::Action::RevealInFinder), clip, true),
              u"Show in File Manager");
    EXPECT_EQ(ClipVerb::label(ClipVerb::installSkill({QStringLiteral("o"), QStringLiteral("r")}),
                              clip, true),
              u"Install on this computer…");
}

TEST_F(InterfaceWordsTest, LeavesOtherWordsAndNamesAsTheyAre)
{
    const Clip clip = clipOf(ClipKind::Text, QStringLiteral("x"));
    EXPECT_EQ(ClipVerb::label(ClipVerb(ClipVerb::Action::Delete), clip, true), u"Delete");
    EXPECT_EQ(shelfName(Collection::Shop), u"Shopping");
    // testNow() less one day falls on the day before, so the relative time reads Yesterday in US
    // English.
    EXPECT_EQ(ClipDisplay::shortTime(testNow().addDays(-1), testNow(), usEnglish()), u"Yesterday");
    // Names of the source table are shown as they stand.
    EXPECT_EQ(SourceName().of(QStringLiteral("com.apple.finder")), u"Finder");
    EXPECT_EQ(SourceName().of(QStringLiteral("ios.clipboard")), u"Copied on iPhone");
}

// Pasting for the user is said in what the user sees, not in the X server's terms.
TEST_F(InterfaceWordsTest, PastingForTheUserIsSaidInPlainWords)
{
    // Each pair is a context and a source text. translate gives back the source text itself when
    // the catalog has no entry, which the first check below rules out.
    const std::pair<const char *, const char *> keys[] = {
        {"OnboardingView", "Turn on Quillmoor under Accessibility, then come back here. Without "
                           "it, the clip goes on the clipboard and you press ⌘V."},
        {"PanelWords", "Quillmoor needs Accessibility access to press ⌘V for you. Without it, "
                       "press ⌘V yourself after choosing."},
        {"GeneralSettingsView",
         "Without Accessibility access the clip is put on the clipboard and you "
         "press ⌘V yourself."},
        {"PermissionsView", "Lets the quick panel and Return paste for you. Without it the clip "
                            "goes on the clipboard and you press ⌘V."},
    };
    for (const auto &[context, key] : keys) {
        const QString words = QCoreApplication::translate(context, key);
        EXPECT_NE(words, QString::fromUtf8(key)) << context;
        // The Control key combination has to appear in every translated text in place of ⌘V.
        EXPECT_TRUE(words.contains(u"Ctrl+V")) << words.toStdString();
        for (const char16_t *jargon : {u"XTest", u"X server", u"extension"})
            EXPECT_FALSE(words.contains(jargon)) << words.toStdString();
    }
}

// Zero, two, twenty-one and ten thousand all take the plural, and ten thousand is written without
// a group separator.
TEST_F(InterfaceWordsTest, CountsTakeTheSingularForOne)
{
    const struct
    {
        qint64 count;
        const char16_t *clips;
        const char16_t *search;
    } counts[] = {{0, u"0 clips", u"Search 0 clips"},
                  {1, u"1 clip", u"Search 1 clip"},
                  {2, u"2 clips", u"Search 2 clips"},
                  {21, u"21 clips", u"Search 21 clips"},
                  {10'000, u"10000 clips", u"Search 10000 clips"}};
    for (const auto &[count, clips, search] : counts) {
        EXPECT_EQ(PanelWords::clipCount(count), clips) << count;
        EXPECT_EQ(PanelWords::searchPlaceholder(count), search) << count;
    }
}

} // namespace

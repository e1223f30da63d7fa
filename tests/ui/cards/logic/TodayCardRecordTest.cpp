/*
 * Tests TodayCardRecord: the summary line, the per-shelf bars and their drawn length, and the full
 * and compact forms of the Today card built from a TodaySummary. Desk supplies a US-English
 * display context with a home directory. titles() flattens every row into prefix plus title, so a
 * test can compare what the card lists, in order. Further cases cover a day with only counts,
 * secret and deleted clips being left out, and long titles being cut to a fixed size.
 */
#include "ui/cards/TodayCardRecord.h"

#include "TodaySamples.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"

#include <gtest/gtest.h>

namespace {

using namespace TodaySamples;

// US English in UTC, no installed applications.
struct Desk
{
    SourceName names;
    // names is declared first, so it already exists when display is built from it.
    DisplayContext display{names, usEnglish(), QStringLiteral("/home/ada")};
};

QStringList titles(const TodayCardRecord &record)
{
    QStringList all;
    for (const TodayCardRecord::Row &row : record.rows())
        all.append(row.prefix + row.title);
    return all;
}

TEST(TodayCardRecord, SummaryLineNamesSortingOnlyWhileSomeAre)
{
    struct Case
    {
        int captured, filed, sorting;
        const char *line;
    };
    // The " · N sorting" part appears only while sorting is above zero. The word does not change
    // with the count, so 1 still reads "1 sorting".
    const Case cases[] = {
        {12, 9, 3, "12 copied today · 9 filed · 3 sorting"},
        {12, 9, 1, "12 copied today · 9 filed · 1 sorting"},
        {4, 4, 0, "4 copied today · 4 filed"},
        {0, 0, 0, "0 copied today · 0 filed"},
    };
    const Desk desk;
    for (const Case &c : cases) {
        TodaySummary today;
        today.captured = c.captured;
        today.filed = c.filed;
        today.sorting = c.sorting;
        EXPECT_EQ(TodayCardRecord::summaryLine(today, desk.display), QString::fromUtf8(c.line));
    }
}

TEST(TodayCardRecord, BarsTakeTheFirstFiveShelvesScaledToTheBusiestOfThem)
{
    // Only the first five entries are kept, in the given order. So Shop's 50 is dropped and does
    // not set the scale. Each fraction is the count over the largest kept count, 8: Read is 4/8 =
    // 0.5 and People is 1/8 = 0.125.
    const QList<TodayCardRecord::Bar> bars = TodayCardRecord::barsOf({{Collection::Code, 8},
                                                                      {Collection::Read, 4},
                                                                      {Collection::Ideas, 2},
                                                                      {Collection::Tools, 1},
                                                                      {Collection::People, 1},
                                                                      {Collection::Shop, 50}});
    ASSERT_EQ(bars.size(), 5);
    EXPECT_EQ(bars[0], (TodayCardRecord::Bar{Collection::Code, QStringLiteral("Code"), 8, 1.0}));
    EXPECT_DOUBLE_EQ(bars[1].fraction, 0.5);
    EXPECT_DOUBLE_EQ(bars[4].fraction, 0.125);
    EXPECT_EQ(bars[4].name, QStringLiteral("People"));

    const QList<TodayCardRecord::Bar> single = TodayCardRecord::barsOf({{Collection::Read, 1}});
    ASSERT_EQ(single.size(), 1);
    EXPECT_DOUBLE_EQ(single[0].fraction, 1.0);
    // When the largest count is zero, the fraction comes out as 0.
    EXPECT_DOUBLE_EQ(TodayCardRecord::barsOf({{Collection::Read, 0}})[0].fraction, 0.0);
}

TEST(TodayCardRecord, BarsAreNeverShorterThanSixPoints)
{
    // Length is the fraction times the width, raised to at least 6. So 0.02 × 150 = 3 becomes 6,
    // and 0 also gives 6.
    EXPECT_DOUBLE_EQ(TodayCardRecord::barLength(1.0, 150), 150);
    EXPECT_DOUBLE_EQ(TodayCardRecord::barLength(0.5, 150), 75);
    EXPECT_DOUBLE_EQ(TodayCardRecord::barLength(0.02, 150), 6);
    EXPECT_DOUBLE_EQ(TodayCardRecord::barLength(0.0, 150), 6);
}

TEST(TodayCardRecord, FullAndCompactCardsListWhatTheirSizeAllows)
{
    Desk desk;
    const TodaySummary today = busyDay();

    // The second argument picks the compact form. The full card has bars and two sections: three
    // articles to read, then new skills with their owner as prefix. The first article has 4 stars
    // and the second none. The compact card drops the bars and keeps only the first article.
    const TodayCardRecord full = TodayCardRecord::of(today, false, testNow(), desk.display);
    EXPECT_EQ(full.heading, QStringLiteral("Today"));
    EXPECT_EQ(full.date, QStringLiteral("Wednesday, Mar 12"));
    EXPECT_EQ(full.bars.size(), 3);
    ASSERT_EQ(full.sections.size(), 2);
    EXPECT_EQ(full.sections[0].title, QStringLiteral("Worth reading next"));
    EXPECT_EQ(full.sections[1].title, QStringLiteral("New skills this week"));
    EXPECT_EQ(titles(full),
              (QStringList{"Article 1", "Article 2", "Article 3", "acme/tools", "ada/notes"}));
    EXPECT_EQ(full.sections[1].rows[0].prefix, QStringLiteral("acme/"));
    EXPECT_EQ(full.sections[0].rows[0].stars, 4);
    EXPECT_EQ(full.sections[0].rows[1].stars, std::nullopt);

    const TodayCardRecord compact = TodayCardRecord::of(today, true, testNow(), desk.display);
    EXPECT_TRUE(compact.bars.isEmpty());
    ASSERT_EQ(compact.sections.size(), 1);
    EXPECT_EQ(titles(compact), QStringList{"Article 1"});
}

TEST(TodayCardRecord, ACountsOnlyDayShowsTheHeaderAlone)
{
    Desk desk;
    TodaySummary today;
    today.captured = 2;
    // With counts but no shelves, readings or skills, the card has no bars and no sections, only
    // its heading and summary.
    const TodayCardRecord record = TodayCardRecord::of(today, false, testNow(), desk.display);
    EXPECT_EQ(record.summary, QStringLiteral("2 copied today · 0 filed"));
    EXPECT_TRUE(record.bars.isEmpty());
    EXPECT_TRUE(record.sections.isEmpty());
}

TEST(TodayCardRecord, NeverListsASecretOrADeletedClip)
{
    Desk desk;
    TodaySummary today;
    Clip secret = reading(QStringLiteral("Bank login page"));
    secret.sensitive = SensitiveReason::PasswordLike;
    Clip gone = reading(QStringLiteral("Deleted article"));
    gone.deletedAt = testNow();
    // Of three readings, only the kept one is listed. The only new skill is a secret, so the
    // skills section is left out entirely.
    today.toRead = {secret, gone, reading(QStringLiteral("Kept article"))};
    Clip secretSkill = skill(QStringLiteral("acme"), QStringLiteral("keys"));
    secretSkill.sensitive = SensitiveReason::ApiKey;
    today.newSkills = {secretSkill};

    const TodayCardRecord record = TodayCardRecord::of(today, true, testNow(), desk.display);
    EXPECT_EQ(titles(record), QStringList{"Kept article"});
    EXPECT_EQ(record.sections.size(), 1);
}

TEST(TodayCardRecord, ALongTitleIsCutBeforeItIsShaped)
{
    Desk desk;
    TodaySummary today;
    today.toRead = {reading(QString(100000, u'w'))};
    const TodayCardRecord record = TodayCardRecord::of(today, false, testNow(), desk.display);
    // A 100000-character title is cut to exactly TodayCardRecord::titleLimit characters in the
    // row.
    EXPECT_EQ(record.rows()[0].title.size(), TodayCardRecord::titleLimit);
}

} // namespace

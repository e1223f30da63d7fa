/*
 * Tests for the search parser. ParsedQuery::parse splits typed text into free words, a period
 * phrase and key:value filters. Period::extract finds the longest phrase that stands on its own
 * and replaces it by one space. Period::range turns a period into a UTC start and end in a
 * calendar's zone. Each parameterized suite pairs a case struct with a PrintTo overload and a
 * fixture named after the suite, so each row is reported under its own name.
 */
#include "store/ParsedQuery.h"

#include "common/QtPrinters.h"
#include "store/QueryPrinters.h"
#include "store/UtcDates.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Period = ParsedQuery::Period;

namespace {

// One parse row: the input and the whole ParsedQuery it must give. Every field a row leaves out of
// its designated initializer must come back at its default.
struct ParseCase
{
    const char *name;
    QString text;
    // Compared with == as a whole, so a stray kind, shelf or period fails a row that only sets
    // text.
    ParsedQuery expected;
};

// GoogleTest prints a parameter with this overload in failure messages, so a failing row shows its
// name rather than a dump of its fields.
void PrintTo(const ParseCase &test, std::ostream *out)
{
    *out << test.name;
}

// Parameterized fixture shared by the Periods, KeyWords and Texts suites below. Each suite adds
// its rows under its own prefix.
class QueryParsing : public testing::TestWithParam<ParseCase>
{};

// The whole text of a row goes through parse at once, so one row can check how period, key words
// and free words interact.
TEST_P(QueryParsing, TakesOutPeriodAndKeyWords)
{
    EXPECT_EQ(ParsedQuery::parse(GetParam().text), GetParam().expected);
}

// Rows for period phrases. "screenshots last week" gives text "screenshots" and the words "last
// week" as typed. A letter, digit or accented letter touching the phrase ("todays", "2today",
// "étoday") leaves it as text, while punctuation does not. The match becomes one space, so
// "(today)" leaves "( )". "last  week" keeps its free text collapsed to "last week" with no
// period, so phrases are looked for before white space is collapsed. Only the first match counts,
// and a longer phrase is taken before a shorter one that stands earlier.
INSTANTIATE_TEST_SUITE_P(
    Periods, QueryParsing,
    testing::Values(
        ParseCase{"phrase after a word",
                  u"screenshots last week"_s,
                  {.text = u"screenshots"_s,
                   .period = Period::lastWeek(),
                   .periodWords = u"last week"_s}},
        ParseCase{"capitals kept as typed",
                  u"LAST WEEK"_s,
                  {.period = Period::lastWeek(), .periodWords = u"LAST WEEK"_s}},
        ParseCase{
            "mixed case",
            u"Last Week notes"_s,
            {.text = u"notes"_s, .period = Period::lastWeek(), .periodWords = u"Last Week"_s}},
        ParseCase{"letter touches the phrase", u"todays"_s, {.text = u"todays"_s}},
        ParseCase{"digit touches the phrase", u"2today"_s, {.text = u"2today"_s}},
        ParseCase{"non-ASCII letter touches the phrase", u"étoday"_s, {.text = u"étoday"_s}},
        ParseCase{"comma after the phrase",
                  u"today,"_s,
                  {.text = u","_s, .period = Period::today(), .periodWords = u"today"_s}},
        ParseCase{"brackets round the phrase",
                  u"(today)"_s,
                  {.text = u"( )"_s, .period = Period::today(), .periodWords = u"today"_s}},
        ParseCase{"two spaces inside the phrase", u"last  week"_s, {.text = u"last week"_s}},
        ParseCase{"Chinese phrase inside Chinese text",
                  u"上周的截图"_s,
                  {.text = u"的截图"_s, .period = Period::lastWeek(), .periodWords = u"上周"_s}},
        ParseCase{"three-character Chinese phrase",
                  u"上个月会议"_s,
                  {.text = u"会议"_s, .period = Period::lastMonth(), .periodWords = u"上个月"_s}},
        ParseCase{
            "longer phrase wins wherever it stands",
            u"today or yesterday"_s,
            {.text = u"today or"_s, .period = Period::yesterday(), .periodWords = u"yesterday"_s}},
        ParseCase{"only the first occurrence is taken",
                  u"today and today"_s,
                  {.text = u"and today"_s, .period = Period::today(), .periodWords = u"today"_s}},
        ParseCase{"may names no month", u"may notes"_s, {.text = u"may notes"_s}},
        ParseCase{
            "september",
            u"September invoices"_s,
            {.text = u"invoices"_s, .period = Period::month(9), .periodWords = u"September"_s}},
        ParseCase{"sept", u"sept"_s, {.period = Period::month(9), .periodWords = u"sept"_s}},
        ParseCase{"sep", u"SEP"_s, {.period = Period::month(9), .periodWords = u"SEP"_s}},
        ParseCase{"mar", u"mar"_s, {.period = Period::month(3), .periodWords = u"mar"_s}},
        ParseCase{
            "january", u"january"_s, {.period = Period::month(1), .periodWords = u"january"_s}},
        ParseCase{"dec", u"dec"_s, {.period = Period::month(12), .periodWords = u"dec"_s}}));

// Rows for key:value words. Key and value ignore case, Chinese keys and the full-width colon work,
// and from keeps its value as typed, splitting only at the first colon ("from:a:b" gives "a:b").
// In a tag, underscores become spaces. An unknown key or value, an empty value or an empty key
// leaves the token in the text. A later known value replaces an earlier one, but a later unknown
// value goes to the text and keeps the earlier value.
INSTANTIATE_TEST_SUITE_P(
    KeyWords, QueryParsing,
    testing::Values(
        ParseCase{"type", u"type:image"_s, {.kind = KindFilter::Images}},
        ParseCase{"kind with capitals", u"kind:Images"_s, {.kind = KindFilter::Images}},
        ParseCase{"key with capitals", u"TYPE:Links"_s, {.kind = KindFilter::Links}},
        ParseCase{"Chinese key and word", u"类型:图片"_s, {.kind = KindFilter::Images}},
        ParseCase{"full-width colon", u"type：img"_s, {.kind = KindFilter::Images}},
        ParseCase{"extension group", u"type:docs"_s, {.kind = KindFilter::Documents}},
        ParseCase{"unknown kind word", u"type:pictures"_s, {.text = u"type:pictures"_s}},
        ParseCase{"shelf", u"shelf:Read"_s, {.shelf = Collection::Read}},
        ParseCase{"in", u"in:ideas"_s, {.shelf = Collection::Ideas}},
        ParseCase{"Chinese key and alias", u"书架:阅读"_s, {.shelf = Collection::Read}},
        ParseCase{"shopping", u"shelf:shopping"_s, {.shelf = Collection::Shop}},
        ParseCase{"unknown shelf", u"shelf:nowhere"_s, {.text = u"shelf:nowhere"_s}},
        ParseCase{"from as typed", u"from:Safari"_s, {.from = u"Safari"_s}},
        ParseCase{"from keeps further colons", u"from:a:b"_s, {.from = u"a:b"_s}},
        ParseCase{"来自", u"来自：微信"_s, {.from = u"微信"_s}},
        ParseCase{"来源", u"来源:chrome"_s, {.from = u"chrome"_s}},
        ParseCase{"empty value", u"from:"_s, {.text = u"from:"_s}},
        ParseCase{"tag underscores", u"tag:open_source"_s, {.tag = u"open source"_s}},
        ParseCase{"标签", u"标签:机器_学习"_s, {.tag = u"机器 学习"_s}},
        ParseCase{"later word of a key wins", u"type:code type:text"_s, {.kind = KindFilter::Text}},
        ParseCase{"later unknown word leaves the earlier value",
                  u"type:code type:pictures"_s,
                  {.text = u"type:pictures"_s, .kind = KindFilter::Code}},
        ParseCase{"unknown key", u"ratio:3:4"_s, {.text = u"ratio:3:4"_s}},
        ParseCase{"empty key", u":code"_s, {.text = u":code"_s}},
        ParseCase{"double quotes are ordinary", u"\"tag:a\""_s, {.text = u"\"tag:a\""_s}}));

// Rows for the free text. Blank input gives a default ParsedQuery. Tabs, line breaks and the
// ideographic space U+3000 all separate tokens. In "every part at once", only "budget" and "draft"
// remain once five key and period parts are taken out, joined by one space in their typed order.
INSTANTIATE_TEST_SUITE_P(
    Texts, QueryParsing,
    testing::Values(ParseCase{"empty", u""_s, {}},
                    ParseCase{"only blanks and line breaks", u"  \n\t\r\n "_s, {}},
                    ParseCase{"white space collapses to single spaces",
                              u" alpha \t beta\n\ngamma "_s,
                              {.text = u"alpha beta gamma"_s}},
                    ParseCase{"ideographic space separates",
                              u"会议\u3000type:image"_s,
                              {.text = u"会议"_s, .kind = KindFilter::Images}},
                    ParseCase{
                        "every part at once",
                        u"budget from:Mail this week type:doc in:reference tag:q3_plan draft"_s,
                        {.text = u"budget draft"_s,
                         .kind = KindFilter::Documents,
                         .shelf = Collection::Reference,
                         .from = u"Mail"_s,
                         .tag = u"q3 plan"_s,
                         .period = Period::thisWeek(),
                         .periodWords = u"this week"_s}},
                    ParseCase{"all Chinese",
                              u"上个月 类型：截图 书架：购物 会议"_s,
                              {.text = u"会议"_s,
                               .kind = KindFilter::Images,
                               .shelf = Collection::Shop,
                               .period = Period::lastMonth(),
                               .periodWords = u"上个月"_s}}));

// One extract row: the input, then the period, the words as matched and the text left over.
struct ExtractCase
{
    const char *name;
    QString text;
    Period period;
    QString words;
    // The input with the match replaced by exactly one space and nothing collapsed, so spaces and
    // line breaks around the match remain.
    QString remaining;
};

// Prints the row's name in failure messages, as for ParseCase.
void PrintTo(const ExtractCase &test, std::ostream *out)
{
    *out << test.name;
}

class PeriodExtraction : public testing::TestWithParam<ExtractCase>
{};

// Every row must match, so a row with no phrase belongs in FindsNothingWithoutABoundedPhrase
// instead.
TEST_P(PeriodExtraction, ReplacesTheMatchByOneSpace)
{
    // An empty optional means no bounded phrase was found, and the ASSERT stops before the
    // dereferences below.
    const std::optional<Period::Extraction> extraction = Period::extract(GetParam().text);
    ASSERT_TRUE(extraction.has_value());
    EXPECT_EQ(extraction->period, GetParam().period);
    EXPECT_EQ(extraction->words, GetParam().words);
    EXPECT_EQ(extraction->remaining, GetParam().remaining);
}

// "todays today!" skips the unbounded "todays" and takes the later "today", leaving "todays  !":
// the space already there plus the replacement. An emoji, a surrogate pair, counts as a boundary.
// A Chinese phrase matches between Latin letters, "ab今天cd" giving "ab cd". "jan this month" takes
// "this month" over the earlier "jan", leaving "jan  ".
INSTANTIATE_TEST_SUITE_P(
    Matches, PeriodExtraction,
    testing::Values(ExtractCase{"whole text", u"Today"_s, Period::today(), u"Today"_s, u" "_s},
                    ExtractCase{"bounded occurrence after an unbounded one", u"todays today!"_s,
                                Period::today(), u"today"_s, u"todays  !"_s},
                    ExtractCase{"after a character outside the BMP", u"😀today"_s, Period::today(),
                                u"today"_s, u"😀 "_s},
                    ExtractCase{"Chinese between letters", u"ab今天cd"_s, Period::today(),
                                u"今天"_s, u"ab cd"_s},
                    ExtractCase{"longest phrase first", u"jan this month"_s, Period::thisMonth(),
                                u"this month"_s, u"jan  "_s},
                    ExtractCase{"line break around the phrase", u"notes\nyesterday\nmore"_s,
                                Period::yesterday(), u"yesterday"_s, u"notes\n \nmore"_s}));

// Each text has no phrase standing on its own.
TEST(PeriodExtraction, FindsNothingWithoutABoundedPhrase)
{
    // "marching" and "octopus" begin with "mar" and "oct" but go on in letters. "may" names
    // nothing. In "today2" a digit follows, "last_week" has an underscore instead of the space,
    // and "本 周" splits a Chinese phrase with a space.
    for (const QString &text : {u""_s, u"may"_s, u"todays"_s, u"mayday marching octopus"_s,
                                u"today2"_s, u"last_week"_s, u"本 周"_s}) {
        EXPECT_FALSE(Period::extract(text).has_value()) << text.toStdString();
    }
}

// Letters that fold to the phrase's letters only through full case folding still name it.
TEST(PeriodExtraction, FindsAPhraseWrittenWithLettersThatFoldToIt)
{
    // Each case only checks the period. With the ligature U+FB06 one input unit stands for the two
    // letters "st", so the matched length in the input differs from the phrase's.
    const struct
    {
        QString text;
        Period period;
    } cases[] = {
        {u"la\uFB06 week"_s, Period::lastWeek()},  // the "st" ligature
        {u"last wee\u212A"_s, Period::lastWeek()}, // the Kelvin sign
        {u"\u017Fept notes"_s, Period::month(9)},  // the long s
        {u"TODAY"_s, Period::today()},
        {u"notes 昨天"_s, Period::yesterday()},
    };
    // An input that does not fold to a phrase fails the ASSERT and ends the test with its text in
    // the message.
    for (const auto &test : cases) {
        const std::optional<Period::Extraction> extraction = Period::extract(test.text);
        ASSERT_TRUE(extraction.has_value()) << test.text.toStdString();
        EXPECT_EQ(extraction->period, test.period) << test.text.toStdString();
    }
}

// Extraction tries phrases in this table's order, which is why "jan this month" yields "this
// month".
TEST(PeriodPhrases, AreSortedLongestFirstKeepingTheirOrder)
{
    QStringList phrases;
    for (const auto &entry : Period::phrases())
        phrases.append(entry.first);
    // Ordered by length in UTF-16 units, longest first: ten for "last month" down to two for the
    // Chinese pairs. Phrases of equal length keep their table order, for example the three-unit
    // "上个月" and "这个月" before "jan".
    const QStringList expected{
        u"last month"_s, u"this month"_s, u"last week"_s, u"this week"_s, u"yesterday"_s,
        u"september"_s,  u"february"_s,   u"november"_s,  u"december"_s,  u"january"_s,
        u"october"_s,    u"august"_s,     u"today"_s,     u"march"_s,     u"april"_s,
        u"june"_s,       u"july"_s,       u"sept"_s,      u"上个月"_s,    u"这个月"_s,
        u"jan"_s,        u"feb"_s,        u"mar"_s,       u"apr"_s,       u"jun"_s,
        u"jul"_s,        u"aug"_s,        u"sep"_s,       u"oct"_s,       u"nov"_s,
        u"dec"_s,        u"上周"_s,       u"本周"_s,      u"这周"_s,      u"本月"_s,
        u"上月"_s,       u"今天"_s,       u"昨天"_s};
    EXPECT_EQ(phrases, expected);
}

// Guards the table so that "may notes" stays plain text: no entry of kind Month may carry month
// number 5.
TEST(PeriodPhrases, NameTheMonthsExceptMay)
{
    // Structured binding over each phrase pair, checking only entries whose kind is Month.
    for (const auto &[phrase, period] : Period::phrases()) {
        if (period.kind() == Period::Case::Month) {
            EXPECT_NE(period.monthNumber(), 5) << phrase.toStdString();
        }
    }
    // Exact lookup in the phrase table. A phrase that is missing gives an empty optional, which
    // makes the EXPECT_EQ below fail rather than crash.
    const auto named = [](const QString &phrase) {
        for (const auto &entry : Period::phrases()) {
            if (entry.first == phrase)
                return std::optional<Period>(entry.second);
        }
        return std::optional<Period>();
    };
    EXPECT_EQ(named(u"february"_s), Period::month(2));
    EXPECT_EQ(named(u"aug"_s), Period::month(8));
    EXPECT_EQ(named(u"sept"_s), Period::month(9));
    EXPECT_EQ(named(u"oct"_s), Period::month(10));
    EXPECT_EQ(named(u"这周"_s), Period::thisWeek());
    EXPECT_EQ(named(u"上月"_s), Period::lastMonth());
}

// Equality looks at the case and, for Month, the month number, so month(3) and month(4) differ and
// today differs from month(1).
TEST(Periods, CompareByCaseAndMonth)
{
    EXPECT_EQ(Period::month(3), Period::month(3));
    EXPECT_NE(Period::month(3), Period::month(4));
    EXPECT_NE(Period::thisWeek(), Period::lastWeek());
    EXPECT_NE(Period::today(), Period::month(1));
}

// Each calendar pairs a zone with the first day of its week. The weekday only changes the week
// ranges, and the zone decides where each day begins.
const Calendar utcMondayFirst{QTimeZone::utc(), Qt::Monday};
const Calendar utcSundayFirst{QTimeZone::utc(), Qt::Sunday};
const Calendar berlinMondayFirst{QTimeZone("Europe/Berlin"), Qt::Monday};
const Calendar berlinSundayFirst{QTimeZone("Europe/Berlin"), Qt::Sunday};
const Calendar havana{QTimeZone("America/Havana"), Qt::Monday};
const Calendar santiagoSundayFirst{QTimeZone("America/Santiago"), Qt::Sunday};
const Calendar beirut{QTimeZone("Asia/Beirut"), Qt::Monday};
const Calendar apia{QTimeZone("Pacific/Apia"), Qt::Monday};

// One range row: the period, the moment "now" in UTC, the calendar, and the UTC start and end it
// must give.
struct RangeCase
{
    const char *name;
    Period period;
    QDateTime now;
    Calendar calendar;
    DateRange expected;
};

// Prints the row's name in failure messages, as for the other cases.
void PrintTo(const RangeCase &test, std::ostream *out)
{
    *out << test.name;
}

class PeriodRanges : public testing::TestWithParam<RangeCase>
{};

// Besides the exact range, checks rules every range must keep, so a wrong row still shows which
// rule broke.
TEST_P(PeriodRanges, CountInTheCalendarsZone)
{
    const RangeCase &test = GetParam();
    // The range depends only on the period, now and the calendar, with no clock read, so each row
    // gives the same result on every run.
    const DateRange range = test.period.range(test.now, test.calendar);
    EXPECT_EQ(range, test.expected);
    // The range is never empty: start comes strictly before end, even for a 23-hour day or a week
    // missing a day.
    EXPECT_LT(range.start, range.end);
    // startOfDay giving back the same instant means each bound is where a local day begins. This
    // includes 01:00 local on days whose midnight is skipped, as the Havana and Beirut rows
    // expect.
    EXPECT_EQ(test.calendar.startOfDay(range.start), range.start);
    EXPECT_EQ(test.calendar.startOfDay(range.end), range.end);
}

// 2025-06-15 is a Sunday. Berlin moves its clocks on from 02:00 to 03:00 on Sunday
// 2025-03-30 and back from 03:00 to 02:00 on Sunday 2025-10-26.
INSTANTIATE_TEST_SUITE_P(
    Days, PeriodRanges,
    testing::Values(RangeCase{"today",
                              Period::today(),
                              utcAt(2025, 6, 15, 13),
                              utcMondayFirst,
                              {utcAt(2025, 6, 15), utcAt(2025, 6, 16)}},
                    RangeCase{"today in the zone's date",
                              Period::today(),
                              utcAt(2025, 3, 31, 23, 30),
                              berlinMondayFirst,
                              {utcAt(2025, 3, 31, 22), utcAt(2025, 4, 1, 22)}},
                    RangeCase{"yesterday in a leap year",
                              Period::yesterday(),
                              utcAt(2024, 3, 1, 8),
                              utcMondayFirst,
                              {utcAt(2024, 2, 29), utcAt(2024, 3, 1)}},
                    RangeCase{"yesterday of 23 hours",
                              Period::yesterday(),
                              utcAt(2025, 3, 31, 10),
                              berlinMondayFirst,
                              {utcAt(2025, 3, 29, 23), utcAt(2025, 3, 30, 22)}},
                    RangeCase{"today of 25 hours",
                              Period::today(),
                              utcAt(2025, 10, 26, 12),
                              berlinMondayFirst,
                              {utcAt(2025, 10, 25, 22), utcAt(2025, 10, 26, 23)}}));

// Havana moves its clocks on from midnight to 01:00 on 2025-03-09 and back from 01:00 to
// midnight on 2025-11-02; Santiago on from midnight on 2025-09-07; Beirut on from midnight
// on 2025-03-30. Apia went from 2011-12-29 straight to 2011-12-31.
INSTANTIATE_TEST_SUITE_P(
    MidnightChanges, PeriodRanges,
    testing::Values(RangeCase{"Havana, the day before midnight is skipped",
                              Period::today(),
                              utcAt(2025, 3, 8, 17),
                              havana,
                              {utcAt(2025, 3, 8, 5), utcAt(2025, 3, 9, 5)}},
                    RangeCase{"Havana, the day that starts at 01:00",
                              Period::today(),
                              utcAt(2025, 3, 9, 17),
                              havana,
                              {utcAt(2025, 3, 9, 5), utcAt(2025, 3, 10, 4)}},
                    RangeCase{"Havana, yesterday from 01:00",
                              Period::yesterday(),
                              utcAt(2025, 3, 10, 17),
                              havana,
                              {utcAt(2025, 3, 9, 5), utcAt(2025, 3, 10, 4)}},
                    RangeCase{"Havana, the day before midnight comes twice",
                              Period::today(),
                              utcAt(2025, 11, 1, 17),
                              havana,
                              {utcAt(2025, 11, 1, 4), utcAt(2025, 11, 2, 4)}},
                    RangeCase{"Havana, the day with two midnights",
                              Period::today(),
                              utcAt(2025, 11, 2, 4, 30),
                              havana,
                              {utcAt(2025, 11, 2, 4), utcAt(2025, 11, 3, 5)}},
                    RangeCase{"Santiago, the day before midnight is skipped",
                              Period::today(),
                              utcAt(2025, 9, 6, 17),
                              santiagoSundayFirst,
                              {utcAt(2025, 9, 6, 4), utcAt(2025, 9, 7, 4)}},
                    RangeCase{"Santiago, the week that starts at 01:00",
                              Period::thisWeek(),
                              utcAt(2025, 9, 10, 17),
                              santiagoSundayFirst,
                              {utcAt(2025, 9, 7, 4), utcAt(2025, 9, 14, 3)}},
                    RangeCase{"Beirut, the day before midnight is skipped",
                              Period::today(),
                              utcAt(2025, 3, 29, 10),
                              beirut,
                              {utcAt(2025, 3, 28, 22), utcAt(2025, 3, 29, 22)}},
                    RangeCase{"Beirut, the day that starts at 01:00",
                              Period::today(),
                              utcAt(2025, 3, 30, 10),
                              beirut,
                              {utcAt(2025, 3, 29, 22), utcAt(2025, 3, 30, 21)}},
                    RangeCase{"Apia, the day before the skipped one",
                              Period::today(),
                              utcAt(2011, 12, 29, 22),
                              apia,
                              {utcAt(2011, 12, 29, 10), utcAt(2011, 12, 30, 10)}},
                    RangeCase{"Apia, the day after the skipped one",
                              Period::today(),
                              utcAt(2011, 12, 31),
                              apia,
                              {utcAt(2011, 12, 30, 10), utcAt(2011, 12, 31, 10)}},
                    RangeCase{"Apia, yesterday over the skipped day",
                              Period::yesterday(),
                              utcAt(2011, 12, 31),
                              apia,
                              {utcAt(2011, 12, 29, 10), utcAt(2011, 12, 30, 10)}},
                    RangeCase{"Apia, the week without its Friday",
                              Period::thisWeek(),
                              utcAt(2011, 12, 29, 22),
                              apia,
                              {utcAt(2011, 12, 26, 10), utcAt(2012, 1, 1, 10)}}));

// Week rows. 2025-06-15 is a Sunday, so with Monday first its week is 06-09 to 06-16, and with
// Sunday first it is 06-15 to 06-22. In Berlin the week of Monday 2025-03-24 starts at 00:00 CET,
// 03-23 23:00 UTC, and ends at Monday 00:00 CEST, 03-30 22:00 UTC, 167 hours later. The same range
// comes back as last week from 04-01.
INSTANTIATE_TEST_SUITE_P(
    Weeks, PeriodRanges,
    testing::Values(RangeCase{"this week on a Sunday, Monday first",
                              Period::thisWeek(),
                              utcAt(2025, 6, 15, 18),
                              utcMondayFirst,
                              {utcAt(2025, 6, 9), utcAt(2025, 6, 16)}},
                    RangeCase{"this week on a Sunday, Sunday first",
                              Period::thisWeek(),
                              utcAt(2025, 6, 15, 18),
                              utcSundayFirst,
                              {utcAt(2025, 6, 15), utcAt(2025, 6, 22)}},
                    RangeCase{"this week on its first day",
                              Period::thisWeek(),
                              utcAt(2025, 6, 9),
                              utcMondayFirst,
                              {utcAt(2025, 6, 9), utcAt(2025, 6, 16)}},
                    RangeCase{"this week on a Saturday, Sunday first",
                              Period::thisWeek(),
                              utcAt(2025, 6, 21, 23, 59),
                              utcSundayFirst,
                              {utcAt(2025, 6, 15), utcAt(2025, 6, 22)}},
                    RangeCase{"last week on a Sunday, Monday first",
                              Period::lastWeek(),
                              utcAt(2025, 6, 15, 18),
                              utcMondayFirst,
                              {utcAt(2025, 6, 2), utcAt(2025, 6, 9)}},
                    RangeCase{"last week on a Sunday, Sunday first",
                              Period::lastWeek(),
                              utcAt(2025, 6, 15, 18),
                              utcSundayFirst,
                              {utcAt(2025, 6, 8), utcAt(2025, 6, 15)}},
                    RangeCase{"this week over the spring change",
                              Period::thisWeek(),
                              utcAt(2025, 3, 29, 12),
                              berlinMondayFirst,
                              {utcAt(2025, 3, 23, 23), utcAt(2025, 3, 30, 22)}},
                    RangeCase{"last week over the spring change",
                              Period::lastWeek(),
                              utcAt(2025, 4, 1, 9),
                              berlinMondayFirst,
                              {utcAt(2025, 3, 23, 23), utcAt(2025, 3, 30, 22)}},
                    RangeCase{"this week from the spring change, Sunday first",
                              Period::thisWeek(),
                              utcAt(2025, 3, 30, 10),
                              berlinSundayFirst,
                              {utcAt(2025, 3, 29, 23), utcAt(2025, 4, 5, 22)}},
                    RangeCase{"this week over the autumn change",
                              Period::thisWeek(),
                              utcAt(2025, 10, 22, 12),
                              berlinMondayFirst,
                              {utcAt(2025, 10, 19, 22), utcAt(2025, 10, 26, 23)}}));

// Month rows. A named month is taken in the current year unless it is still to come, then in the
// year before: March asked in January 2026 gives March 2025. The zone decides the current month.
// At 2026-03-31 23:00 UTC Berlin is at 01:00 on April 1, so April begins at 03-31 22:00 UTC. In
// UTC it is still March, so April means April 2025. Berlin's March 2025 runs from 02-28 23:00 to
// 03-31 22:00 UTC across the clock change.
INSTANTIATE_TEST_SUITE_P(
    Months, PeriodRanges,
    testing::Values(RangeCase{"this month in the zone",
                              Period::thisMonth(),
                              utcAt(2025, 3, 15),
                              berlinMondayFirst,
                              {utcAt(2025, 2, 28, 23), utcAt(2025, 3, 31, 22)}},
                    RangeCase{"this month in December",
                              Period::thisMonth(),
                              utcAt(2025, 12, 31, 23),
                              utcMondayFirst,
                              {utcAt(2025, 12, 1), utcAt(2026, 1, 1)}},
                    RangeCase{"last month in January",
                              Period::lastMonth(),
                              utcAt(2026, 1, 10),
                              utcMondayFirst,
                              {utcAt(2025, 12, 1), utcAt(2026, 1, 1)}},
                    RangeCase{"last month after a short one",
                              Period::lastMonth(),
                              utcAt(2025, 3, 31),
                              utcMondayFirst,
                              {utcAt(2025, 2, 1), utcAt(2025, 3, 1)}},
                    RangeCase{"later month is last year's",
                              Period::month(3),
                              utcAt(2026, 1, 20),
                              utcMondayFirst,
                              {utcAt(2025, 3, 1), utcAt(2025, 4, 1)}},
                    RangeCase{"current month is this year's",
                              Period::month(3),
                              utcAt(2026, 3, 20),
                              utcMondayFirst,
                              {utcAt(2026, 3, 1), utcAt(2026, 4, 1)}},
                    RangeCase{"earlier month is this year's",
                              Period::month(2),
                              utcAt(2026, 3, 20),
                              utcMondayFirst,
                              {utcAt(2026, 2, 1), utcAt(2026, 3, 1)}},
                    RangeCase{"December in December",
                              Period::month(12),
                              utcAt(2025, 12, 5),
                              utcMondayFirst,
                              {utcAt(2025, 12, 1), utcAt(2026, 1, 1)}},
                    RangeCase{"December in November",
                              Period::month(12),
                              utcAt(2025, 11, 5),
                              utcMondayFirst,
                              {utcAt(2024, 12, 1), utcAt(2025, 1, 1)}},
                    RangeCase{"month begun in the zone but not in UTC",
                              Period::month(4),
                              utcAt(2026, 3, 31, 23),
                              berlinMondayFirst,
                              {utcAt(2026, 3, 31, 22), utcAt(2026, 4, 30, 22)}},
                    RangeCase{"same moment in UTC",
                              Period::month(4),
                              utcAt(2026, 3, 31, 23),
                              utcMondayFirst,
                              {utcAt(2025, 4, 1), utcAt(2025, 5, 1)}}));

} // namespace

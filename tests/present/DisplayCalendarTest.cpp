/*
 * Checks that DisplayCalendar writes a moment's time in hours and minutes on each locale's own
 * clock, both alone and after a date, with one table row per locale. Each row carries a case name,
 * and gtest labels the instantiated test with it.
 */
#include "present/DisplayCalendar.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase
{
    const char *name;
    // Prints only the case name, so a failing row is reported by its locale's name rather than by
    // the bytes of its fields.
    friend void PrintTo(const TimeCase &c, std::ostream *out) { *out << c.name; }
    QLocale locale;
    const char *time;
    const char *dayAndTime;
};

class ShortTimes : public testing::TestWithParam<TimeCase>
{};

// Hours and minutes on the locale's own clock: the C locale's format has seconds and a
// 24-hour clock, so it writes the 24-hour time without them.
TEST_P(ShortTimes, FollowTheLocalesClockWithoutSeconds)
{
    const DisplayCalendar calendar{GetParam().locale, QTimeZone::utc()};
    // The 42 seconds are there so each expected text shows that seconds are dropped.
    const QDateTime moment(QDate(2026, 12, 14), QTime(15, 16, 42), QTimeZone::utc());
    EXPECT_EQ(calendar.shortTime(moment), QString::fromUtf8(GetParam().time));
    EXPECT_EQ(calendar.dayAndShortTime(moment, u"yMMMd"), QString::fromUtf8(GetParam().dayAndTime));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortTimes,
    testing::Values(TimeCase{"C", QLocale::c(), "15:16", "Dec 14, 2026, 15:16"},
                    TimeCase{"BritishEnglish", QLocale(QLocale::English, QLocale::UnitedKingdom),
                             "15:16", "14 Dec 2026, 15:16"},
                    TimeCase{"AmericanEnglish", QLocale(QLocale::English, QLocale::UnitedStates),
                             "3:16\u202FPM", "Dec 14, 2026, 3:16\u202FPM"},
                    TimeCase{"German", QLocale(QLocale::German, QLocale::Germany), "15:16",
                             "14. Dez. 2026, 15:16"}),
    [](const testing::TestParamInfo<TimeCase> &info) { return std::string(info.param.name); });

} // namespace

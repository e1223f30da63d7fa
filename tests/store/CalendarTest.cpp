#include "store/Calendar.h"

#include "common/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

struct WeekCase
{
    const char *name;
    Qt::DayOfWeek firstDay;
    QDateTime moment;
    QDateTime weekStart;
};

void PrintTo(const WeekCase &test, std::ostream *out)
{
    *out << test.name;
}

class WeekStarts : public testing::TestWithParam<WeekCase>
{};

TEST_P(WeekStarts, FallOnTheFirstDayAtOrBeforeTheMoment)
{
    const Calendar calendar{QTimeZone::utc(), GetParam().firstDay};
    EXPECT_EQ(calendar.startOfWeek(GetParam().moment), GetParam().weekStart);
}

// 2025-06-14 is a Saturday, 2025-06-15 a Sunday, 2025-06-16 a Monday.
INSTANTIATE_TEST_SUITE_P(
    FirstDays, WeekStarts,
    testing::Values(
        WeekCase{"Monday first on a Monday", Qt::Monday, utc(2025, 6, 16, 9), utc(2025, 6, 16)},
        WeekCase{"Monday first on a Sunday", Qt::Monday, utc(2025, 6, 15, 9), utc(2025, 6, 9)},
        WeekCase{"Sunday first on a Sunday", Qt::Sunday, utc(2025, 6, 15, 9), utc(2025, 6, 15)},
        WeekCase{"Sunday first on a Saturday", Qt::Sunday, utc(2025, 6, 14, 9), utc(2025, 6, 8)},
        WeekCase{"Saturday first on a Friday", Qt::Saturday, utc(2025, 6, 20, 9), utc(2025, 6, 14)},
        WeekCase{"Saturday first on a Saturday", Qt::Saturday, utc(2025, 6, 14, 9),
                 utc(2025, 6, 14)},
        WeekCase{"across a year", Qt::Monday, utc(2026, 1, 1, 9), utc(2025, 12, 29)}));

TEST(CalendarDays, StartWhereTheZonesDayStarts)
{
    const Calendar tokyo{QTimeZone("Asia/Tokyo"), Qt::Monday};
    // 20:00 UTC on the 14th is already the 15th in Tokyo.
    EXPECT_EQ(tokyo.startOfDay(utc(2025, 6, 14, 20)), utc(2025, 6, 14, 15));
    EXPECT_EQ(tokyo.startOfMonth(utc(2025, 6, 30, 16)), utc(2025, 6, 30, 15));

    // Santiago moves its clocks from midnight to 01:00: that day starts at 01:00.
    const Calendar santiago{QTimeZone("America/Santiago"), Qt::Monday};
    EXPECT_EQ(santiago.startOfDay(utc(2025, 9, 7, 12)), utc(2025, 9, 7, 4));
}

TEST(CalendarDays, KeepTheirWallClockWhenDaysAreAdded)
{
    const Calendar berlin{QTimeZone("Europe/Berlin"), Qt::Monday};
    const QDateTime weekStart = berlin.startOfWeek(utc(2025, 3, 27, 12));
    EXPECT_EQ(weekStart, utc(2025, 3, 23, 23));
    EXPECT_EQ(weekStart.addDays(7), utc(2025, 3, 30, 22));
}

TEST(CurrentCalendar, TakesTheFirstDayFromTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Calendar::current().firstDayOfWeek, Qt::Sunday);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Calendar::current().firstDayOfWeek, Qt::Monday);
    QLocale::setDefault(previous);
    EXPECT_EQ(Calendar::current().timeZone, QTimeZone::systemTimeZone());
}

} // namespace

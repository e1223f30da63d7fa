#include "store/Calendar.h"

#include "common/QtPrinters.h"
#include "store/QueryPrinters.h"
#include "store/UtcDates.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct WeekCase
{
    const char *name;
    Qt::DayOfWeek firstDay;
    QDate day;
    QDate weekStart;
};

void PrintTo(const WeekCase &test, std::ostream *out)
{
    *out << test.name;
}

class WeekStarts : public testing::TestWithParam<WeekCase>
{};

TEST_P(WeekStarts, FallOnTheFirstDayAtOrBeforeTheDate)
{
    const Calendar calendar{QTimeZone::utc(), GetParam().firstDay};
    EXPECT_EQ(calendar.weekStart(GetParam().day), GetParam().weekStart);
}

// 2025-06-14 is a Saturday, 2025-06-15 a Sunday, 2025-06-16 a Monday.
INSTANTIATE_TEST_SUITE_P(
    FirstDays, WeekStarts,
    testing::Values(
        WeekCase{"Monday first on a Monday", Qt::Monday, QDate(2025, 6, 16), QDate(2025, 6, 16)},
        WeekCase{"Monday first on a Sunday", Qt::Monday, QDate(2025, 6, 15), QDate(2025, 6, 9)},
        WeekCase{"Sunday first on a Sunday", Qt::Sunday, QDate(2025, 6, 15), QDate(2025, 6, 15)},
        WeekCase{"Sunday first on a Saturday", Qt::Sunday, QDate(2025, 6, 14), QDate(2025, 6, 8)},
        WeekCase{"Saturday first on a Friday", Qt::Saturday, QDate(2025, 6, 20),
                 QDate(2025, 6, 14)},
        WeekCase{"Saturday first on a Saturday", Qt::Saturday, QDate(2025, 6, 14),
                 QDate(2025, 6, 14)},
        WeekCase{"across a year", Qt::Monday, QDate(2026, 1, 1), QDate(2025, 12, 29)}));

TEST(CalendarDays, StartWhereTheZonesDayStarts)
{
    const Calendar tokyo{QTimeZone("Asia/Tokyo"), Qt::Monday};
    // 20:00 UTC on the 14th is already the 15th in Tokyo.
    EXPECT_EQ(tokyo.dateOf(utcAt(2025, 6, 14, 20)), QDate(2025, 6, 15));
    EXPECT_EQ(tokyo.startOfDay(utcAt(2025, 6, 14, 20)), utcAt(2025, 6, 14, 15));
}

struct DayStartCase
{
    const char *zone;
    QDate day;
    QDateTime start;
};

TEST(CalendarDays, StartAtTheirFirstMoment)
{
    const DayStartCase cases[] = {
        // Clocks move on from midnight to 01:00: the day starts at 01:00.
        {"America/Santiago", QDate(2025, 9, 7), utcAt(2025, 9, 7, 4)},
        {"America/Havana", QDate(2025, 3, 9), utcAt(2025, 3, 9, 5)},
        {"Asia/Beirut", QDate(2025, 3, 30), utcAt(2025, 3, 29, 22)},
        // Clocks go back from 01:00 to midnight: the day starts at the first midnight.
        {"America/Havana", QDate(2025, 11, 2), utcAt(2025, 11, 2, 4)},
        // Clocks go back from midnight to 23:00: the day starts at the one midnight.
        {"Asia/Beirut", QDate(2025, 10, 26), utcAt(2025, 10, 25, 22)},
        {"America/Santiago", QDate(2025, 4, 6), utcAt(2025, 4, 6, 4)},
        // Apia went from the 29th straight to the 31st: the 30th starts as the 31st does.
        {"Pacific/Apia", QDate(2011, 12, 29), utcAt(2011, 12, 29, 10)},
        {"Pacific/Apia", QDate(2011, 12, 30), utcAt(2011, 12, 30, 10)},
        {"Pacific/Apia", QDate(2011, 12, 31), utcAt(2011, 12, 30, 10)},
        {"UTC", QDate(2025, 6, 1), utcAt(2025, 6, 1)},
    };
    for (const DayStartCase &test : cases) {
        const Calendar calendar{QTimeZone(test.zone), Qt::Monday};
        EXPECT_EQ(calendar.startOf(test.day), test.start)
            << test.zone << ' ' << test.day.toString(Qt::ISODate).toStdString();
    }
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

#pragma once

#include <QDateTime>
#include <QTimeZone>

// The calendar that date ranges are counted in: a time zone and the day a week starts on.
// Every start it gives is a moment in timeZone, so that addDays() and addMonths() on it
// keep the wall-clock time across daylight-saving changes.
struct Calendar
{
    QTimeZone timeZone = QTimeZone::utc();
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;

    // The system's time zone and the current locale's first day of the week.
    static Calendar current();

    QDateTime startOfDay(const QDateTime &moment) const;
    QDateTime startOfWeek(const QDateTime &moment) const;
    QDateTime startOfMonth(const QDateTime &moment) const;
};

// A stretch of time, start included, end excluded. QDateTime compares instants, so two
// ranges are equal whatever time zones their moments are expressed in.
struct DateRange
{
    QDateTime start;
    QDateTime end;

    friend bool operator==(const DateRange &, const DateRange &) = default;
};

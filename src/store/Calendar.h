#pragma once

#include <QDateTime>
#include <QTimeZone>

// A stretch of time, start included, end excluded. QDateTime compares instants, so two
// ranges are equal whatever time zones their moments are expressed in.
struct DateRange
{
    QDateTime start;
    QDateTime end;

    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// The calendar that date ranges are counted in: a time zone and the day a week starts on.
// Ranges run from the start of one date to the start of another, each date's start found
// on its own: a day is not always 24 hours, and in some zones its midnight does not exist.
struct Calendar
{
    QTimeZone timeZone = QTimeZone::utc();
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;

    // The system's time zone and the current locale's first day of the week.
    static Calendar current();

    // The zone's date at a moment.
    QDate dateOf(const QDateTime &moment) const;
    // The first day of the week that holds the date.
    QDate weekStart(QDate day) const;
    // The earliest moment of the date in the zone; for a date the zone skipped, the start
    // of the date after it, so that the days around it still meet.
    QDateTime startOf(QDate day) const;
    QDateTime startOfDay(const QDateTime &moment) const;
    // From the start of first to the start of end.
    DateRange between(QDate first, QDate end) const;
};

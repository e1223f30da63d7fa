/*
 * Converts moments to dates in the calendar's zone and finds where dates and weeks begin; startOf
 * feeds every range, and firstMidnight corrects Qt's choice when midnight comes twice.
 */
#include "store/Calendar.h"

#include <QLocale>

namespace {

// Where clocks go back from 01:00 to midnight, midnight comes twice and Qt starts the
// day at the second one; the day began at the first.
QDateTime firstMidnight(const QDateTime &start, const QTimeZone &timeZone)
{
    // Adding a second makes a transition that falls exactly at start count as the previous one.
    const QTimeZone::OffsetData change = timeZone.previousTransition(start.addSecs(1));
    if (!change.atUtc.isValid())
        return start;
    const int offsetBefore = timeZone.offsetFromUtc(change.atUtc.addSecs(-1));
    const QDateTime earlier =
        QDateTime(start.date(), QTime(0, 0), QTimeZone::utc()).addSecs(-offsetBefore);
    // Kept only when midnight under the old offset came before both start and the change, so that
    // it really happened.
    if (earlier < start && earlier < change.atUtc)
        return earlier.toTimeZone(timeZone);
    return start;
}

} // namespace

Calendar Calendar::current()
{
    return {QTimeZone::systemTimeZone(), QLocale().firstDayOfWeek()};
}

QDate Calendar::dateOf(const QDateTime &moment) const
{
    return moment.toTimeZone(timeZone).date();
}

QDate Calendar::weekStart(QDate day) const
{
    // With weeks starting on Monday (1), a Sunday (7) gives (7 - 1 + 7) % 7 = 6 days back.
    const int daysSinceWeekStart = (day.dayOfWeek() - firstDayOfWeek + 7) % 7;
    return day.addDays(-daysSinceWeekStart);
}

QDateTime Calendar::startOf(QDate day) const
{
    QDateTime start = day.startOfDay(timeZone);
    // An invalid start means the zone skipped this date.
    if (!start.isValid())
        start = day.addDays(1).startOfDay(timeZone);
    return firstMidnight(start, timeZone);
}

QDateTime Calendar::startOfDay(const QDateTime &moment) const
{
    return startOf(dateOf(moment));
}

DateRange Calendar::between(QDate first, QDate end) const
{
    return {startOf(first), startOf(end)};
}

#include "store/Calendar.h"

#include <QLocale>

namespace {

QDate dateIn(const QTimeZone &timeZone, const QDateTime &moment)
{
    return moment.toTimeZone(timeZone).date();
}

} // namespace

Calendar Calendar::current()
{
    return {QTimeZone::systemTimeZone(), QLocale().firstDayOfWeek()};
}

QDateTime Calendar::startOfDay(const QDateTime &moment) const
{
    return dateIn(timeZone, moment).startOfDay(timeZone);
}

QDateTime Calendar::startOfWeek(const QDateTime &moment) const
{
    const QDate day = dateIn(timeZone, moment);
    const int daysSinceWeekStart = (day.dayOfWeek() - firstDayOfWeek + 7) % 7;
    return day.addDays(-daysSinceWeekStart).startOfDay(timeZone);
}

QDateTime Calendar::startOfMonth(const QDateTime &moment) const
{
    const QDate day = dateIn(timeZone, moment);
    return QDate(day.year(), day.month(), 1).startOfDay(timeZone);
}

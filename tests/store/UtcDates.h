#pragma once

#include <QDateTime>
#include <QTimeZone>

// A moment in UTC, to the minute.
inline QDateTime utcAt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringView>
#include <QTimeZone>

// The locale and time zone in which dates are shown and days are counted. Views take
// the user's (current()); tests pin both.
struct DisplayCalendar
{
    QLocale locale = QLocale::c();
    QTimeZone timeZone = QTimeZone::utc();

    static DisplayCalendar current();

    // The calendar day on which the moment falls in timeZone.
    QDate dateOf(const QDateTime &moment) const;
    // The moment written from an ICU date skeleton ("MMMd", "yMMMM"), with the fields in
    // the locale's own order and words.
    QString format(const QDateTime &moment, QStringView skeleton) const;
    // The moment as a relative phrase with named days and wide units, seen from now:
    // "in 2 hours", "tomorrow", "3 weeks ago", "now". The unit is the largest calendar
    // unit (year, month, week, day, hour, minute, second) with a non-zero difference.
    QString relativePhrase(const QDateTime &moment, const QDateTime &now) const;
};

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
    // The moment's hours and minutes, never seconds, on the locale's own clock (12 or 24
    // hours, as the locale's short time format has it): "15:16", "3:16 PM".
    QString shortTime(const QDateTime &moment) const;
    // The moment's day written from a date skeleton followed by its short time, joined
    // the locale's way: "Dec 14, 2026, 15:16".
    QString dayAndShortTime(const QDateTime &moment, QStringView dateSkeleton) const;
    // The moment as a relative phrase with named days and wide units, seen from now:
    // "in 2 hours", "tomorrow", "3 weeks ago", "now". The unit is the largest calendar
    // unit (year, month, week, day, hour, minute, second) with a non-zero difference.
    QString relativePhrase(const QDateTime &moment, const QDateTime &now) const;
};

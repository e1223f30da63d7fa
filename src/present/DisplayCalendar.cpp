/*
 * Implements DisplayCalendar on ICU: Qt locales, time zones and moments are turned into their ICU
 * counterparts, and a per-thread cache builds each ICU formatter or calendar on first use and
 * keeps it, keyed by locale name and zone id. format(), shortTime() and dayAndShortTime() all go
 * through a cached DateFormat built from a skeleton. relativePhrase() uses a cached Calendar to
 * find the largest unit that differs and a cached RelativeDateTimeFormatter to word it. Any ICU
 * failure gives an empty string rather than an error.
 */
#include "present/DisplayCalendar.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>

#include <array>
#include <memory>
#include <unordered_map>

namespace {

// Both sides hold UTF-16, so the units are copied across without conversion.
icu::UnicodeString toUnicode(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()),
                              int32_t(text.size()));
}

// Copies the ICU buffer into a new QString, so the result does not depend on the ICU string living
// on.
QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale &locale)
{
    // Qt's "C" locale writes English; ICU's closest is the POSIX variant of US English.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

// The zone is created for the caller to own; adoptTimeZone() and Calendar::createInstance() below
// take it over.
icu::TimeZone *icuTimeZone(const QTimeZone &timeZone)
{
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.id().constData()));
}

// UDate counts milliseconds since the epoch as a double, the same count Qt gives.
UDate icuDate(const QDateTime &moment)
{
    return UDate(moment.toMSecsSinceEpoch());
}

// ICU formatters are costly to build and not safe to share between threads, so each
// thread keeps the ones it has used.
class Formatters
{
public:
    static Formatters &ofThisThread()
    {
        // Built on the first call from each thread and destroyed when that thread ends.
        thread_local Formatters formatters;
        return formatters;
    }

    icu::DateFormat *dateFormat(const DisplayCalendar &calendar, QStringView skeleton)
    {
        // The key is the locale name, the zone id and the skeleton, each calendar part followed by
        // "|" (see keyOf()).
        const QString key = keyOf(calendar) + skeleton.toString();
        auto &format = m_dateFormats[key];
        if (!format) {
            UErrorCode status = U_ZERO_ERROR;
            format.reset(icu::DateFormat::createInstanceForSkeleton(
                toUnicode(skeleton), icuLocale(calendar.locale), status));
            // A failed build leaves a null entry in the map, so the next call with the same key
            // tries again.
            if (U_FAILURE(status))
                format.reset();
            else
                format->adoptTimeZone(icuTimeZone(calendar.timeZone));
        }
        return format.get();
    }

    icu::Calendar *calendar(const DisplayCalendar &calendar)
    {
        auto &made = m_calendars[keyOf(calendar)];
        if (!made) {
            UErrorCode status = U_ZERO_ERROR;
            made.reset(icu::Calendar::createInstance(icuTimeZone(calendar.timeZone),
                                                     icuLocale(calendar.locale), status));
            if (U_FAILURE(status))
                made.reset();
        }
        return made.get();
    }

    icu::RelativeDateTimeFormatter *relativeFormatter(const QLocale &locale)
    {
        // Keyed by locale name alone: the wording of a relative phrase does not depend on the time
        // zone.
        auto &made = m_relativeFormatters[locale.name()];
        if (!made) {
            UErrorCode status = U_ZERO_ERROR;
            made = std::make_unique<icu::RelativeDateTimeFormatter>(
                icuLocale(locale), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
            if (U_FAILURE(status))
                made.reset();
        }
        return made.get();
    }

private:
    static QString keyOf(const DisplayCalendar &calendar)
    {
        // The trailing "|" keeps the zone id apart from the skeleton that dateFormat() appends.
        return calendar.locale.name() + u'|' + QString::fromLatin1(calendar.timeZone.id()) + u'|';
    }

    std::unordered_map<QString, std::unique_ptr<icu::DateFormat>> m_dateFormats;
    std::unordered_map<QString, std::unique_ptr<icu::Calendar>> m_calendars;
    std::unordered_map<QString, std::unique_ptr<icu::RelativeDateTimeFormatter>>
        m_relativeFormatters;
};

struct UnitStep
{
    UCalendarDateFields field;
    URelativeDateTimeUnit unit;
};

// Largest unit first: relativePhrase() takes the first step with a non-zero difference, so this
// order decides the unit.
constexpr std::array<UnitStep, 7> unitSteps{{
    {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
    {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
    {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
    {UCAL_DATE, UDAT_REL_UNIT_DAY},
    {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
    {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
    {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
}};

// The hour and minute fields of an ICU skeleton that follow the locale's short time
// format: a format with an AM/PM marker counts twelve hours, any other twenty-four.
QString hoursAndMinutes(const QLocale &locale)
{
    // Quoted text is literal and is skipped, so a quoted "a" does not count. For example "h:mm a"
    // gives "hmm" and "HH:mm" gives "Hmm".
    const QString written = locale.timeFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (const QChar c : written) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'a' || c == u'A'))
            return QStringLiteral("hmm");
    }
    return QStringLiteral("Hmm");
}

} // namespace

DisplayCalendar DisplayCalendar::current()
{
    return {QLocale(), QTimeZone::systemTimeZone()};
}

QDate DisplayCalendar::dateOf(const QDateTime &moment) const
{
    // Converting first decides the day in the display zone: 23:30 UTC falls on the next day in a
    // zone two hours ahead.
    return moment.toTimeZone(timeZone).date();
}

QString DisplayCalendar::format(const QDateTime &moment, QStringView skeleton) const
{
    icu::DateFormat *format = Formatters::ofThisThread().dateFormat(*this, skeleton);
    if (!format)
        return {};
    icu::UnicodeString written;
    format->format(icuDate(moment), written);
    return toQString(written);
}

QString DisplayCalendar::shortTime(const QDateTime &moment) const
{
    // The skeleton names only the fields; ICU picks the separator and where the AM/PM marker goes.
    return format(moment, hoursAndMinutes(locale));
}

QString DisplayCalendar::dayAndShortTime(const QDateTime &moment, QStringView dateSkeleton) const
{
    // One skeleton for date and time lets ICU join the two parts in the locale's own way, rather
    // than concatenating two strings.
    return format(moment, dateSkeleton.toString() + hoursAndMinutes(locale));
}

QString DisplayCalendar::relativePhrase(const QDateTime &moment, const QDateTime &now) const
{
    Formatters &formatters = Formatters::ofThisThread();
    icu::Calendar *calendar = formatters.calendar(*this);
    icu::RelativeDateTimeFormatter *formatter = formatters.relativeFormatter(locale);
    if (!calendar || !formatter)
        return {};

    UErrorCode status = U_ZERO_ERROR;
    // If setTime() fails, the failed status makes the first fieldDifference() fail too, and the
    // phrase is empty.
    calendar->setTime(icuDate(now), status);
    // fieldDifference() moves the calendar on by the difference it returns, so each
    // smaller unit counts only what the larger ones left over.
    UnitStep chosen = unitSteps.back();
    int32_t amount = 0;
    for (const UnitStep &step : unitSteps) {
        amount = calendar->fieldDifference(icuDate(moment), step.field, status);
        if (U_FAILURE(status))
            return {};
        if (amount != 0) {
            chosen = step;
            break;
        }
    }
    icu::UnicodeString written;
    // The sign of amount carries the direction: negative for a moment before now, positive for one
    // after.
    formatter->format(double(amount), chosen.unit, written, status);
    return U_SUCCESS(status) ? toQString(written) : QString();
}

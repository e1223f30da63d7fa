/*
 * Writes instants as UTC ISO 8601 text with milliseconds and reads them back through one strict
 * pattern, with Qt's date and time checks deciding what the pattern lets through.
 */
#include "base/IsoDate.h"

#include <QRegularExpression>

namespace IsoDate {

QString toText(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> fromText(const QString &text)
{
    // Groups 1 to 6 are the date and time fields, 7 a fraction of up to nine digits, 8 the zone, 9
    // its sign, 10 and 11 its hours and minutes; the offset's colon is optional.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(Z|([+-])(\d{2}):?(\d{2}))$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Only milliseconds are kept: ".5" pads to "500", ".123456" is cut to "123", and a missing
    // fraction pads to "000".
    const QString fraction = match.captured(7).leftJustified(3, QLatin1Char('0')).left(3);
    const QTime time(number(4), number(5), number(6), fraction.toInt());
    // Catches what the pattern admits but the calendar does not, such as month 13, February 30 or
    // hour 24.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    if (match.captured(8) != QLatin1String("Z")) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // For example "+05:30" gives 19800 seconds and "-05:30" gives -19800.
        offsetSeconds = (hours * 60 + minutes) * 60;
        if (match.captured(9) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    }
    const QDateTime moment = QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
    // An offset can carry the first or last day over the edge of the years toText() writes.
    const int year = moment.date().year();
    if (year < 1 || year > 9999)
        return std::nullopt;
    return moment;
}

} // namespace IsoDate

#include "store/StoreDate.h"

#include <algorithm>
#include <iterator>

namespace StoreDate {

namespace {

// The number written by the ASCII digits at [from, from + count), or -1.
int digits(const QString &text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The form the library writes, read without a format parser: every clip listed has two
// such dates, and the parser took a third of the time of reading a list.
std::optional<QDateTime> fromWrittenForm(const QString &text)
{
    static constexpr qsizetype size = 23;
    if (text.size() != size || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' ||
        text[13] != u':' || text[16] != u':' || text[19] != u'.')
        return std::nullopt;
    const int fields[] = {digits(text, 0, 4),  digits(text, 5, 2),  digits(text, 8, 2),
                          digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2),
                          digits(text, 20, 3)};
    if (std::any_of(std::begin(fields), std::end(fields), [](int field) { return field < 0; }))
        return std::nullopt;
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5], fields[6]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QString toText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> fromText(const QString &text)
{
    if (std::optional<QDateTime> written = fromWrittenForm(text))
        return written;
    // Parsed as UTC fields directly: a local-time parse could fall into a daylight-saving gap.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    const QString timeText = text.mid(10);
    if (timeText.isEmpty())
        return QDateTime(date, QTime(0, 0), Qt::UTC);

    static const QString forms[] = {
        QStringLiteral(" HH:mm:ss.zzz"),
        QStringLiteral(" HH:mm:ss"),
        QStringLiteral(" HH:mm"),
    };
    for (const QString &form : forms) {
        const QTime time = QTime::fromString(timeText, form);
        if (time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return std::nullopt;
}

} // namespace StoreDate

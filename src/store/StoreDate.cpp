#include "store/StoreDate.h"

namespace StoreDate {

QString toText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> fromText(const QString &text)
{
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

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Dates in the library: UTC text "yyyy-MM-dd HH:mm:ss.SSS". The form is fixed-width, so
// comparing two of them as text compares the moments.
namespace StoreDate {

QString toText(const QDateTime &date);

// Also reads "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm" and "yyyy-MM-dd".
std::optional<QDateTime> fromText(const QString &text);

} // namespace StoreDate

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// ISO 8601 dates as JSON documents carry them.
namespace IsoDate {

// UTC with milliseconds: "2026-03-01T09:30:00.250Z".
QString toText(const QDateTime &date);

// Accepts the form above with or without a fraction, and any numeric zone offset.
// A date without a zone is refused: its instant would depend on this machine. So is one
// whose offset moves it outside the years 1 to 9999 in UTC, which could not be written back.
std::optional<QDateTime> fromText(const QString &text);

} // namespace IsoDate

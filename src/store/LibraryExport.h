#pragma once

#include "clips/Clip.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// The library as a file to take away: a JSON document that keeps the fields of every clip
// for other programs, or a Markdown document to read, filed by shelf. The writers export
// exactly the clips they are given, in that order; leaving out secret and deleted clips is
// the job of the query that selects them (LibraryStore::exportable()).
namespace LibraryExport {

constexpr int formatVersion = 1;

// UTF-8, pretty-printed, members sorted by name, "/" not escaped.
QByteArray json(const QList<Clip> &clips, const QDateTime &exportedAt);

// shelfName gives the display name of a shelf group, and of the group without a shelf (nullopt).
// Dates are written with the given locale and time zone: medium date style and short time style.
QString markdown(const QList<Clip> &clips,
                 const std::function<QString(std::optional<Collection>)> &shelfName,
                 const QDateTime &exportedAt, const QLocale &locale = QLocale(),
                 const QTimeZone &timeZone = QTimeZone::systemTimeZone());

} // namespace LibraryExport

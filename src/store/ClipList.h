#pragma once

#include "clips/Clip.h"
#include "store/Calendar.h"
#include "store/Database.h"
#include "store/LibraryFilter.h"

// Reads the clips of a filter. A search first looks among the newest rows of its scope,
// which answers a common word without reading and sorting every match. When they hold too
// few matches, it looks again among as many newest rows as their share of matches calls
// for, and searches the whole library only when that many would cost more. The rows are
// those of one whole search.
namespace ClipList {

// Newest rows looked at first.
constexpr int newestWindow = 1000;
// Beyond this many newest rows, reading the table once and sorting the matches is cheaper.
constexpr int widestWindow = 20'000;

QList<Clip> read(Connection &db, const LibraryFilter &filter, const QDateTime &now,
                 const Calendar &calendar, int window = newestWindow);

} // namespace ClipList

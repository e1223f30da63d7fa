#pragma once

#include "clips/Clip.h"
#include "store/Calendar.h"
#include "store/Database.h"
#include "store/LibraryFilter.h"

// Reads the clips of a filter. A search first looks among the newest rows of its scope,
// which answers a common word without reading and sorting every match; only when they hold
// too few matches is the whole library searched. The rows are those of one whole search.
namespace ClipList {

// Newest rows looked at before the whole library is searched.
constexpr int newestWindow = 1000;

QList<Clip> read(Connection &db, const LibraryFilter &filter, const QDateTime &now,
                 const Calendar &calendar, int window = newestWindow);

} // namespace ClipList

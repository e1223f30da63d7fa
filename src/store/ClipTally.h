#pragma once

#include "store/Database.h"

#include <QHash>

// The library's counts, kept as rows change: triggers on table "clip" add and take away each
// row's share, so reading them costs a few rows instead of scans of the whole library.
namespace ClipTally {

// Creates the tally and its triggers and counts the rows already present.
void create(Connection &db);
// The counts map: shelves, the special lists and the primary kind groups.
QHash<QString, int> counts(Connection &db);

} // namespace ClipTally

#pragma once

#include "clips/ClipEnums.h"
#include "store/KindFilter.h"

#include <QString>

#include <optional>

// The words and symbol names by which shelves, clip kinds and kind groups appear on
// screen. Words come translated; symbol names are the keys of the icon table.

// "Read", …, "Shopping".
QString shelfName(Collection shelf);
// The sentence an empty shelf shows.
QString emptyHint(Collection shelf);
// The shelf's name, or "No shelf".
QString shelfLabel(std::optional<Collection> shelf);
// What a shelf tab says to assistive technology: "Sorting" while the server files the
// clip, else its shelf's label.
QString shelfTabAccessibleLabel(std::optional<Collection> shelf, bool sorting);

// The kind group's title in the kind filter: "Links", …, "Colours", "Documents".
QString title(KindFilter group);

// The one symbol of each shelf, kind and kind group, wherever it is shown with one. The
// code kind and the code shelf share theirs.
QString symbol(Collection shelf);
QString symbol(ClipKind kind);
QString symbol(KindFilter group);

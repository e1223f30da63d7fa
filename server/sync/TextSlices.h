#pragma once

#include <QtGlobal>

// Writes of much text are cut into slices, each a transaction of its own: the text index
// reads all of a slice's text under the database's one writer, and every other write waits
// for it meanwhile.
namespace TextSlices {

// Text that one slice holds at most, unless one item alone holds more: about one large
// clip, a few milliseconds of indexing.
constexpr qsizetype maxUnits = 64 * 1024;

// Where the slice of items that starts at `from` ends: after at most maxItems of them and
// before the item that would take its text past maxUnits, though never empty.
template<typename List, typename UnitsOf>
qsizetype sliceEnd(const List &items, qsizetype from, qsizetype maxItems, UnitsOf &&unitsOf)
{
    qsizetype units = 0;
    qsizetype to = from;
    while (to < items.size() && to - from < maxItems) {
        units += unitsOf(items[to]);
        if (to > from && units > maxUnits)
            break;
        ++to;
    }
    return to;
}

} // namespace TextSlices

#pragma once

#include "store/Database.h"

// Counts the clip rows that each committed write changes, on the connections opened while
// this lives (one at a time), through triggers of its own that watch() adds to a database's
// writing connection.
class ClipWriteSizes
{
public:
    ClipWriteSizes();
    ~ClipWriteSizes();
    ClipWriteSizes(const ClipWriteSizes &) = delete;
    ClipWriteSizes &operator=(const ClipWriteSizes &) = delete;

    static void watch(Database &database);

    // The most clip rows one committed write changed, and the writes that changed any.
    int largest() const;
    int writes() const;
};

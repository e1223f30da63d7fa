#pragma once

#include <QString>

// An archive unpacked into a private work folder of the temporary folder. Its owner calls
// remove() when done, after a failure too.
struct ExtractedArchive
{
    QString work; // holds everything the archive contained
    QString top;  // the archive's one top-level folder: the repository's root

    // Deletes the work folder with everything in it; a failure is logged, not reported.
    void remove() const;
};

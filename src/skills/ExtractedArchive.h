#pragma once

#include "skills/CopyBudget.h"

#include <QString>

#include <memory>

// An archive unpacked into a private work folder of the temporary folder. Its owner calls
// remove() when done, after a failure too.
struct ExtractedArchive
{
    QString work; // holds everything the archive contained
    QString top;  // the archive's one top-level folder: the repository's root
    // What every skill installed from it may copy, shared by all copies of this value.
    std::shared_ptr<CopyBudget> budget;

    // Deletes the work folder with everything in it; a failure is logged, not reported.
    void remove() const;
};

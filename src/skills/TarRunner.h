#pragma once

#include "skills/ExtractLimits.h"

#include <QString>

// Runs /usr/bin/tar to unpack a gzip-compressed archive into a folder, with a bare
// environment, no owners or modes taken from the archive, and limits on what it may use.
class TarRunner
{
public:
    // Throws extractFailed with tar's error output when it fails, "tar was stopped" when it
    // ends by a signal or overruns its time, and the file system's error when it cannot
    // start.
    static void run(const QString &archive, const QString &folder, const ExtractLimits &limits);

    static constexpr qsizetype keptErrorBytes = 4096;
};

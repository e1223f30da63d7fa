#pragma once

#include "skills/ExtractLimits.h"

#include <QString>

// Unpacks a gzip-compressed tar archive (ustar, pax or GNU) into a folder with libarchive,
// counting members and bytes as it writes them: one reader decides both what is unpacked
// and whether that is too much.
class TarballUnpacker
{
public:
    // Throws extractFailed with libarchive's error text (after the member's name when one is
    // being written), or the limits' refusal when one is passed; unsafeContent with a
    // member's name for a device, pipe or socket. Names and texts are shown as the limits
    // shorten them. The folder may hold part of the archive afterwards.
    static void unpack(const QString &archive, const QString &folder, const ExtractLimits &limits);
};

/*
 * Deletes the unpacked work folder through PlainTree, logging any std::exception instead of
 * throwing it.
 */
#include "skills/ExtractedArchive.h"

#include "base/Log.h"
#include "skills/PlainTree.h"

void ExtractedArchive::remove() const
{
    try {
        PlainTree::remove(work);
    } catch (const std::exception &error) {
        qCWarning(Log::skills, "unpacked archive not removed: %s", error.what());
    }
}

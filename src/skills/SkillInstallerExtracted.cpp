/*
 * Deletes the unpacked archive's work tree, logging a warning instead of throwing when that fails.
 */
#include "base/Log.h"
#include "skills/PlainTree.h"
#include "skills/SkillInstaller.h"

void SkillInstaller::Extracted::remove() const
{
    try {
        PlainTree::remove(work);
    } catch (const std::exception &error) {
        qCWarning(Log::skills, "unpacked archive not removed: %s", error.what());
    }
}

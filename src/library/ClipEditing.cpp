/*
 * Binds the detail view's edit callbacks to one clip: each lambda keeps its own copy of the clip
 * and calls through to the edits or filing rules.
 */
#include "library/ClipEditing.h"

#include "library/FilingRules.h"
#include "library/LibraryEdits.h"

ClipEditing ClipEditing::on(const LibraryEdits &edits, FilingRules &rules, const Clip &clip)
{
    // Only pointers are captured, so the callbacks hold neither object alive.
    const LibraryEdits *edited = &edits;
    FilingRules *filing = &rules;
    return {
        .setShelf = [edited,
                     clip](std::optional<Collection> shelf) { edited->setShelf(clip, shelf); },
        .setTags = [edited,
                    clip](const std::optional<QStringList> &tags) { edited->setTags(clip, tags); },
        .setNote = [edited, clip](const QString &note) { edited->setNote(clip, note); },
        .undoRule = [filing, clip] { filing->undoRule(clip); },
    };
}

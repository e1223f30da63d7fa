#include "library/ClipEditing.h"

#include "library/LibraryModel.h"

ClipEditing ClipEditing::on(LibraryModel &model, const Clip &clip)
{
    LibraryModel *edited = &model;
    return {
        .setShelf = [edited,
                     clip](std::optional<Collection> shelf) { edited->setShelf(clip, shelf); },
        .setTags = [edited,
                    clip](const std::optional<QStringList> &tags) { edited->setTags(clip, tags); },
        .setNote = [edited, clip](const QString &note) { edited->setNote(clip, note); },
        .undoRule = [edited, clip] { edited->undoSiteRule(clip); },
    };
}

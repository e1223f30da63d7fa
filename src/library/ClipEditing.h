#pragma once

#include "clips/Clip.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FilingRules;
class LibraryEdits;

// The edits a host lets a clip's detail view make. Each starts the edit and returns; the
// view shows the result once the store delivers the changed clip.
struct ClipEditing
{
    // No shelf drops the user's choice.
    std::function<void(std::optional<Collection>)> setShelf;
    // No list drops the user's topics.
    std::function<void(const std::optional<QStringList> &)> setTags;
    std::function<void(const QString &)> setNote;
    // Undoes the filing rule that put the clip on its shelf.
    std::function<void()> undoRule;

    // Edits of the stored clip with this clip's identifier, through the model's edits and
    // filing rules, which must outlive the callbacks.
    static ClipEditing on(const LibraryEdits &edits, FilingRules &rules, const Clip &clip);
};

/*
 * Collects the library model's parts for the window by calling each accessor once. The struct
 * holds only references, so the model must outlive every copy of it.
 */
#include "ui/librarywindow/model/LibraryParts.h"

#include "library/LibraryModel.h"

LibraryParts LibraryParts::of(LibraryModel &model)
{
    return {.store = model.store(),
            .lists = model.lists(),
            .edits = model.edits(),
            .syncState = model.syncState(),
            .meaningSearch = model.meaningSearch(),
            .filingRules = model.filingRules(),
            .installs = model.installs(),
            .images = model.images()};
}

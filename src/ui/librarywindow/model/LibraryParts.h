#pragma once

class FilingRules;
class ImageFolder;
class InstallRequests;
class LibraryEdits;
class LibraryLists;
class LibraryModel;
class LibraryStore;
class MeaningSearch;
class SyncState;

// The parts of the library model that the library window reads, follows and edits through;
// the model outlives the window.
struct LibraryParts
{
    LibraryStore &store;
    LibraryLists &lists;
    const LibraryEdits &edits;
    SyncState &syncState;
    MeaningSearch &meaningSearch;
    FilingRules &filingRules;
    InstallRequests &installs;
    const ImageFolder &images;

    // The window's parts of the model.
    static LibraryParts of(LibraryModel &model);
};

#pragma once

class Clock;
class InstallRequests;
class LibraryLists;
class LibraryStore;
class SyncEngine;

// The parts of the library model that the skills screens use; the model outlives them.
struct SkillParts
{
    // Where imported skills are stored.
    LibraryStore &store;
    // The time imported skills are stamped with.
    Clock &clock;
    // Read again after an import.
    LibraryLists &lists;
    // The skill updates the server reported.
    InstallRequests &installs;
    // Woken after an import; none without a server.
    SyncEngine *sync = nullptr;
};

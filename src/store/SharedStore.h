#pragma once

#include "base/Clock.h"
#include "store/LibraryStore.h"

#include <memory>

// Decides where the library lives and opens the one store the application shares.
class SharedStore
{
public:
    static constexpr const char *databaseFileName = "library.sqlite";

    // The library folder, holding the database and the "images" folder. Not created here.
    static QString directory();

    // Opens the library in directory(); see open(const QString &).
    static std::unique_ptr<LibraryStore> open();

    // Opens the library in the given folder, creating what is missing. A file that is not a
    // database or is corrupt is moved aside with its companions, named after the clock's time,
    // and a fresh library takes its place. Any other failure (busy past the time-out, locked,
    // read-only, out of space, a failed migration) leaves the file alone and runs in memory, so
    // that a fault of ours or a second running copy never sets the user's library aside.
    static std::unique_ptr<LibraryStore> open(const QString &directory,
                                              const Clock &clock = SystemClock::shared());
};

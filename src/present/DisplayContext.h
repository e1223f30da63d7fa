#pragma once

#include "present/DisplayCalendar.h"
#include "present/HeldLibrary.h"

#include <QString>

class SourceName;

// What the display strings of a clip depend on besides the clip and the time.
struct DisplayContext
{
    const SourceName &sourceNames;
    DisplayCalendar calendar;
    // The user's home folder, written as "~" at the start of a path.
    QString homeFolder;
    // Absent where sync never runs: nothing is held.
    const HeldLibrary *held = nullptr;

    bool libraryHeld() const { return held && held->held(); }
};

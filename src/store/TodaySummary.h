#pragma once

#include "clips/Clip.h"

#include <QList>

// What happened to the library today, for the daily card.
struct TodaySummary
{
    struct ShelfCount
    {
        Collection shelf;
        int count = 0;
        friend bool operator==(const ShelfCount &, const ShelfCount &) = default;
    };

    int captured = 0;          // clips created since the start of today
    int filed = 0;             // of those, on a shelf
    int faded = 0;             // of those, short-lived
    int sorting = 0;           // of those, still waiting for the server
    QList<ShelfCount> shelves; // today's clips per shelf, largest first
    QList<Clip> toRead;        // unread articles, best first
    QList<Clip> newSkills;     // skills repositories clipped in the last seven days

    bool isEmpty() const { return captured == 0 && toRead.isEmpty() && newSkills.isEmpty(); }

    friend bool operator==(const TodaySummary &, const TodaySummary &) = default;
};

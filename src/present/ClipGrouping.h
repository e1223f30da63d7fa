#pragma once

#include "clips/Clip.h"
#include "present/ClipItem.h"
#include "present/ClipSection.h"
#include "present/DisplayCalendar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>

// The sections of the library grid: "Best first" when the list is sorted by reading
// value; otherwise "Pinned" when asked for, then one section per day bucket ("Today",
// "Yesterday", "Earlier this week", then one per month), each folding runs of agent
// clips into decks.
class ClipGrouping
{
    Q_DECLARE_TR_FUNCTIONS(ClipGrouping)

public:
    // The clips in display order; buckets follow the order of their first clip.
    static QList<ClipSection> sections(const QList<Clip> &clips, bool pinnedFirst, bool byValue,
                                       const QDateTime &now, const DisplayCalendar &calendar);

    // The entries of one bucket. Unkept agent clips of one client that follow each other,
    // each created less than 15 minutes before the one above it, fold into one deck.
    static QList<ClipItem> items(const QList<Clip> &clips);

private:
    struct Bucket
    {
        QString id;
        QString title;
    };

    static Bucket bucket(const QDateTime &date, const QDateTime &now,
                         const DisplayCalendar &calendar);
};

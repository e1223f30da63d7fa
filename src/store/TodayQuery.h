#pragma once

#include "store/Calendar.h"
#include "store/ClipQuery.h"
#include "store/Database.h"
#include "store/TodaySummary.h"

// The statements of the daily summary, each served by an index so that it reads only the
// rows it shows or counts, whatever the size of the library.
namespace TodayQuery {

struct Statements
{
    SqlQuery counts;    // today's clips: captured, filed, short-lived, waiting
    SqlQuery shelves;   // today's clips per shelf
    SqlQuery toRead;    // unread articles on the reading shelf, best first
    SqlQuery newSkills; // skills repositories of the last seven days
};

// Today and the last seven days as they stand at now in the calendar.
Statements statements(const QDateTime &now, const Calendar &calendar, int limit);
TodaySummary read(Connection &db, const Statements &statements);

} // namespace TodayQuery

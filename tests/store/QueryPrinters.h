/*
 * Gives GoogleTest readable printers for the query and filter values, so a failed comparison shows
 * text such as {text "abc", tag "x"} instead of raw bytes. Each overload writes to the stream
 * GoogleTest passes in, and the ParsedQuery printer reuses the Period printer for its optional
 * period.
 */
#pragma once

#include "store/Calendar.h"
#include "store/KindFilter.h"
#include "store/LibraryFilter.h"
#include "store/ParsedQuery.h"

#include <QDateTime>

#include <ostream>

// Readable failure messages for the filter and query values.
inline void PrintTo(KindFilter group, std::ostream *out)
{
    *out << rawText(group).toStdString();
}

inline void PrintTo(const QDate &date, std::ostream *out)
{
    *out << date.toString(Qt::ISODate).toStdString();
}

// Converts to UTC first, so two equal moments held in different zones print the same text.
inline void PrintTo(const QDateTime &moment, std::ostream *out)
{
    *out << moment.toUTC().toString(Qt::ISODate).toStdString();
}

// Both ends go through UTC and are written in [start, end) notation.
inline void PrintTo(const DateRange &range, std::ostream *out)
{
    *out << '[' << range.start.toUTC().toString(Qt::ISODate).toStdString() << ", "
         << range.end.toUTC().toString(Qt::ISODate).toStdString() << ')';
}

inline void PrintTo(const ParsedQuery::Period &period, std::ostream *out)
{
    // The array is indexed by the numeric value of kind(), so its order must match the declaration
    // order of Period::Case.
    static const char *const names[] = {"month",    "today",     "yesterday", "thisWeek",
                                        "lastWeek", "thisMonth", "lastMonth"};
    *out << names[int(period.kind())];
    if (period.kind() == ParsedQuery::Period::Case::Month)
        *out << ' ' << period.monthNumber();
}

inline void PrintTo(const LibraryFilter::Scope &scope, std::ostream *out)
{
    // Indexed by the numeric kind() like the period names; only Collection adds its shelf and only
    // Tag adds its quoted name.
    static const char *const names[] = {"collection", "tag",    "timeline", "recent",
                                        "pinned",     "agents", "keepers",  "unsorted"};
    *out << names[int(scope.kind())];
    if (scope.kind() == LibraryFilter::Scope::Case::Collection)
        *out << ' ' << rawText(scope.shelf()).toStdString();
    if (scope.kind() == LibraryFilter::Scope::Case::Tag)
        *out << " \"" << scope.tagName().toStdString() << '"';
}

inline void PrintTo(const ParsedQuery &query, std::ostream *out)
{
    *out << "{text \"" << query.text.toStdString() << '"';
    // Each optional field is written only when set, so an otherwise empty query prints just {text
    // ""}.
    if (query.kind)
        *out << ", kind " << rawText(*query.kind).toStdString();
    if (query.shelf)
        *out << ", shelf " << rawText(*query.shelf).toStdString();
    if (query.from)
        *out << ", from \"" << query.from->toStdString() << '"';
    if (query.tag)
        *out << ", tag \"" << query.tag->toStdString() << '"';
    if (query.period) {
        *out << ", ";
        PrintTo(*query.period, out);
    }
    if (query.periodWords)
        *out << ", words \"" << query.periodWords->toStdString() << '"';
    *out << '}';
}

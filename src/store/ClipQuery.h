#pragma once

#include "store/Calendar.h"
#include "store/LibraryFilter.h"

#include <QString>
#include <QVariantList>

#include <optional>

// One statement over table "clip" with its bound arguments.
struct SqlQuery
{
    QString sql;
    QVariantList arguments;
};

// Turns a filter into the query that lists its clips: the scope, the kind group and the
// search syntax become conditions, then the order and the limit. Every value, the user's
// text included, is a bound argument.
namespace ClipQuery {

// now and calendar matter only when the search text names a date period.
SqlQuery build(const LibraryFilter &filter, const QDateTime &now, const Calendar &calendar);

// The same list read from the scope's first `window` rows in list order only: the order
// index is walked and the walk stops there. Where it finds the filter's limit of rows, they
// are the rows build's query lists. Absent where build's query walks the index already, or
// where no index serves the scope's order.
std::optional<SqlQuery> buildNewest(const LibraryFilter &filter, const QDateTime &now,
                                    const Calendar &calendar, int window);

// The prefix pattern for full-text search: each word of the text must start some indexed
// word. Empty when the text has no word.
QString fullTextPattern(const QString &text);

} // namespace ClipQuery

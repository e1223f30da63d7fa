#include "store/ClipList.h"

#include "store/ClipQuery.h"
#include "store/ClipTable.h"

namespace ClipList {

QList<Clip> read(Connection &db, const LibraryFilter &filter, const QDateTime &now,
                 const Calendar &calendar, int window)
{
    if (const std::optional<SqlQuery> newest =
            ClipQuery::buildNewest(filter, now, calendar, window)) {
        QList<Clip> rows = ClipTable::clips(db, newest->sql, newest->arguments);
        if (rows.size() >= filter.limit)
            return rows;
    }
    const SqlQuery whole = ClipQuery::build(filter, now, calendar);
    return ClipTable::clips(db, whole.sql, whole.arguments);
}

} // namespace ClipList

#include "store/ClipList.h"

#include "store/ClipQuery.h"
#include "store/ClipRecord.h"

#include <algorithm>

namespace ClipList {

namespace {

// Room made at once for a list this long at most.
constexpr int reservedRows = 1000;

// The rows of one statement, with room for the limit made at once: a list grown row by row
// moves every clip it holds each time it grows.
QList<Clip> rowsOf(Connection &db, const SqlQuery &query, int limit)
{
    QList<Clip> rows;
    rows.reserve(std::clamp(limit, 0, reservedRows));
    db.forEachRow(query.sql, query.arguments,
                  [&rows](const Row &row) { rows.append(ClipRecord::listedClipFromRow(row)); });
    return rows;
}

// The next walk's length, judged by the share of the rows walked that matched, with room to
// spare; 0 when the whole search would be cheaper than a walk that long.
int nextWindow(int walked, qsizetype found, int limit)
{
    if (found == 0)
        return 0;
    const qint64 needed = qint64(walked) * limit * 3 / (2 * found);
    const qint64 next = std::max<qint64>(needed, 2 * qint64(walked));
    return next > widestWindow ? 0 : int(next);
}

} // namespace

QList<Clip> read(Connection &db, const LibraryFilter &filter, const QDateTime &now,
                 const Calendar &calendar, int window)
{
    for (int walked = window; walked > 0;) {
        const std::optional<SqlQuery> newest =
            ClipQuery::buildNewest(filter, now, calendar, walked);
        if (!newest)
            break;
        QList<Clip> rows = rowsOf(db, *newest, filter.limit);
        if (rows.size() >= filter.limit)
            return rows;
        walked = nextWindow(walked, rows.size(), filter.limit);
    }
    return rowsOf(db, ClipQuery::build(filter, now, calendar), filter.limit);
}

} // namespace ClipList

#include "store/TodayQuery.h"

#include "store/ClipRecord.h"
#include "store/ClipTable.h"
#include "store/StoreDate.h"

namespace {

// Visible in every summary: not deleted, and not an agent clip the user has not kept.
const QString visible = QStringLiteral("deletedAt IS NULL AND NOT (origin = 'agent' AND kept = 0)");

const QString shelf = QStringLiteral("COALESCE(userCollection, collection)");

// The daily card shows the clips of its lists by title and address: a secret is never one.
const QString notSecret = QStringLiteral("sensitive IS NULL");

constexpr qint64 weekSeconds = 604'800;

int countColumn(const Row &row, const char *column)
{
    return int(row.optionalInteger(QLatin1String(column)).value_or(0));
}

} // namespace

namespace TodayQuery {

Statements statements(const QDateTime &now, const Calendar &calendar, int limit)
{
    const QString dayStart = StoreDate::toText(calendar.startOfDay(now));
    const QString weekAgo = StoreDate::toText(now.addSecs(-weekSeconds));
    return Statements{
        .counts = {QStringLiteral("SELECT COUNT(*) AS captured, SUM(%1 IS NOT NULL) AS filed, "
                                  "SUM(tier = 'ephemeral') AS faded, "
                                  "SUM(aiState = 'pending') AS sorting "
                                  "FROM clip WHERE %2 AND createdAt >= ?")
                       .arg(shelf, visible),
                   {dayStart}},
        // The unary plus keeps the shelf indexes out: walking one costs more than today's
        // rows.
        .shelves = {QStringLiteral("SELECT +%1 AS c, COUNT(*) AS n FROM clip\n"
                                   "WHERE %2 AND createdAt >= ? AND %1 IS NOT NULL\n"
                                   "GROUP BY c ORDER BY n DESC, c")
                        .arg(shelf, visible),
                    {dayStart}},
        // The conditions of the unread-articles index are written as it was made.
        .toRead = {QStringLiteral(
                       "SELECT %4 FROM clip WHERE %1 AND %2 AND %3 = 'read' AND readAt IS NULL "
                       "AND kind = 'url' ORDER BY readingValue IS NULL, readingValue DESC, "
                       "createdAt DESC LIMIT ?")
                       .arg(visible, notSecret, shelf, ClipRecord::listedColumns()),
                   {limit}},
        .newSkills = {QStringLiteral("SELECT %3 FROM clip WHERE %1 AND %2 AND skillRepo IS NOT "
                                     "NULL AND createdAt >= ? ORDER BY createdAt DESC LIMIT ?")
                          .arg(visible, notSecret, ClipRecord::listedColumns()),
                      {weekAgo, limit}},
    };
}

TodaySummary read(Connection &db, const Statements &statements)
{
    TodaySummary summary;
    db.forEachRow(statements.counts.sql, statements.counts.arguments, [&summary](const Row &row) {
        summary.captured = countColumn(row, "captured");
        summary.filed = countColumn(row, "filed");
        summary.faded = countColumn(row, "faded");
        summary.sorting = countColumn(row, "sorting");
    });
    db.forEachRow(statements.shelves.sql, statements.shelves.arguments, [&summary](const Row &row) {
        if (const auto known = fromRawText<Collection>(row.text(QStringLiteral("c"))))
            summary.shelves.append({*known, int(row.integer(QStringLiteral("n")))});
    });
    summary.toRead = ClipTable::listedClips(db, statements.toRead.sql, statements.toRead.arguments);
    summary.newSkills =
        ClipTable::listedClips(db, statements.newSkills.sql, statements.newSkills.arguments);
    return summary;
}

} // namespace TodayQuery

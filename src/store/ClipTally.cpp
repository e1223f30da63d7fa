#include "store/ClipTally.h"

#include "store/KindFilter.h"

namespace ClipTally {

namespace {

// One share of a row: the tally entry (part, key) it counts under when the condition holds.
// "$" stands for the row: "new.", "old." or nothing when reading the table itself.
struct Share
{
    const char *part;
    const char *key; // an SQL expression
    const char *condition;
};

// Every count is over undeleted rows; the conditions are those of the counts' statements.
constexpr Share shares[] = {
    {"shelf", "COALESCE($userCollection, $collection)",
     "COALESCE($userCollection, $collection) IS NOT NULL"},
    {"noshelf", "''", "COALESCE($userCollection, $collection) IS NULL"},
    {"kind", "$kind", "1"},
    {"list", "'_all'", "NOT ($origin = 'agent' AND $kept = 0)"},
    {"list", "'_agents'", "$origin = 'agent' AND $kept = 0"},
    {"list", "'_keepers'", "$tier = 'keeper'"},
    {"list", "'_unread'",
     "COALESCE($userCollection, $collection) = 'read' AND $readAt IS NULL AND $kind = 'url'"},
    {"list", "'_pinned'", "$pinned = 1"},
    {"list", "'_sorting'", "$aiState = 'pending'"},
    {"list", "'_unsorted'",
     "COALESCE($userCollection, $collection) IS NULL AND $aiState = 'done' AND $kind <> 'image' "
     "AND $kind <> 'file'"},
};

const char *const listKeys[] = {"_all",    "_agents",  "_keepers", "_unread",
                                "_pinned", "_sorting", "_unsorted"};

// The shares of one row as (part, key, delta) rows; from is empty inside a trigger.
QString sharesOf(const QString &row, int delta, const QString &from)
{
    QStringList selects;
    for (const Share &share : shares) {
        QString select = QStringLiteral("SELECT '%1' AS part, %2 AS key, %3 AS delta%4 WHERE "
                                        "$deletedAt IS NULL AND (%5)")
                             .arg(QLatin1String(share.part), QLatin1String(share.key))
                             .arg(delta)
                             .arg(from, QLatin1String(share.condition));
        selects.append(select.replace(QLatin1Char('$'), row));
    }
    return selects.join(QStringLiteral("\nUNION ALL "));
}

// Adds the summed deltas; "WHERE 1" keeps the upsert from reading as a join constraint.
QString applyDeltas(const QString &deltas)
{
    return QStringLiteral("INSERT INTO clip_tally (part, key, n)\n"
                          "SELECT part, key, SUM(delta) FROM (%1) WHERE 1\n"
                          "GROUP BY part, key HAVING SUM(delta) <> 0\n"
                          "ON CONFLICT (part, key) DO UPDATE SET n = n + excluded.n;\n")
        .arg(deltas);
}

// The columns the shares read: an update of any other column leaves the tally alone.
const QString countedColumns = QStringLiteral(
    "deletedAt, kind, collection, userCollection, origin, kept, tier, readAt, pinned, aiState");

} // namespace

void create(Connection &db)
{
    const QString oldShares = sharesOf(QStringLiteral("old."), -1, {});
    const QString newShares = sharesOf(QStringLiteral("new."), 1, {});
    db.executeScript(
        QStringLiteral("CREATE TABLE clip_tally (\n"
                       "  part TEXT NOT NULL,\n"
                       "  key TEXT NOT NULL,\n"
                       "  n INTEGER NOT NULL,\n"
                       "  PRIMARY KEY (part, key)\n"
                       ") WITHOUT ROWID;\n"
                       "CREATE TRIGGER clip_tally_ai AFTER INSERT ON clip BEGIN\n") +
        applyDeltas(newShares) +
        QStringLiteral("END;\nCREATE TRIGGER clip_tally_ad AFTER DELETE ON clip BEGIN\n") +
        applyDeltas(oldShares) +
        QStringLiteral("END;\nCREATE TRIGGER clip_tally_au AFTER UPDATE OF %1 ON clip BEGIN\n")
            .arg(countedColumns) +
        applyDeltas(oldShares + QStringLiteral("\nUNION ALL ") + newShares) +
        QStringLiteral("END;\n") + applyDeltas(sharesOf({}, 1, QStringLiteral(" FROM clip"))));
}

QHash<QString, int> counts(Connection &db)
{
    QHash<QString, int> shelves;
    QHash<QString, int> lists;
    QHash<QString, int> perKind;
    db.forEachRow(
        QStringLiteral("SELECT part, key, n FROM clip_tally WHERE n <> 0 ORDER BY part, key"), {},
        [&](const Row &row) {
            const QString part = row.text(QStringLiteral("part"));
            const QString key = row.text(QStringLiteral("key"));
            const int n = int(row.integer(QStringLiteral("n")));
            if (part == QLatin1String("shelf"))
                shelves.insert(key, n);
            else if (part == QLatin1String("noshelf"))
                shelves.insert(QStringLiteral("_none"), n);
            else if (part == QLatin1String("kind"))
                perKind.insert(key, n);
            else
                lists.insert(key, n);
        });
    // Later keys win, as the statements' keys did: shelves, then the lists, then the kinds.
    QHash<QString, int> result = shelves;
    for (const char *key : listKeys)
        result.insert(QLatin1String(key), lists.value(QLatin1String(key)));
    for (KindFilter group : primaryKindFilters()) {
        int sum = 0;
        for (ClipKind kind : kinds(group))
            sum += perKind.value(rawText(kind));
        result.insert(QStringLiteral("kind:") + rawText(group), sum);
    }
    return result;
}

} // namespace ClipTally

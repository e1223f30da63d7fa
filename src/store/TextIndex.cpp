#include "store/TextIndex.h"

#include "store/Database.h"

namespace TextIndex {

namespace {

// Pages of merged index written per step: a few milliseconds of work on a large library,
// so that a caller waiting for the connection meanwhile is not kept long.
constexpr int pagesPerStep = 16;
// Pages per step when nobody waits: fewer statements for the same work.
constexpr int pagesPerLongStep = 4096;

const QString columns = QStringLiteral("text, title, summary, tags, note, userTags");

// The indexed values of a row, "$" standing for "new.", "old." or nothing. A secret's title
// is enough to find it by. A text is indexed by its beginning: indexing a copy of megabytes
// whole would hold up the copies behind it for a second, and the search's substring
// alternative still finds a word anywhere in it.
QStringList valuesOf(const QString &row)
{
    QStringList values{QStringLiteral("CASE WHEN $sensitive IS NULL THEN substr($text, 1, %1) END")
                           .arg(indexedTextCharacters)};
    for (const QString &column : columns.split(QStringLiteral(", ")).mid(1))
        values.append(QLatin1Char('$') + column);
    return values.replaceInStrings(QStringLiteral("$"), row);
}

// Whether an update took words out of the index: the row left it, or an indexed value that
// held words changed. A value that only gains words, as when filing fills an empty title,
// leaves nothing behind.
QString wordsRemoved()
{
    const QStringList oldValues = valuesOf(QStringLiteral("old."));
    const QStringList newValues = valuesOf(QStringLiteral("new."));
    QStringList changed;
    for (qsizetype i = 0; i < oldValues.size(); ++i) {
        changed.append(QStringLiteral("(NULLIF(NULLIF(%1, ''), '[]') IS NOT NULL AND %1 IS NOT %2)")
                           .arg(oldValues[i], newValues[i]));
    }
    return QStringLiteral("old.deletedAt IS NULL AND (new.deletedAt IS NOT NULL OR %1)")
        .arg(changed.join(QStringLiteral(" OR ")));
}

// Counts one removal when the condition holds.
QString countRemoval(const QString &condition)
{
    return QStringLiteral("UPDATE index_removals SET counted = counted + 1 WHERE %1;\n")
        .arg(condition);
}

// The triggers write only rows that are not deleted, each with exactly the values it was
// indexed with, as the index's delete command needs. An update that leaves the indexed
// values as they were leaves the index alone.
QString triggers()
{
    const QString newValues = valuesOf(QStringLiteral("new.")).join(QStringLiteral(", "));
    const QString oldValues = valuesOf(QStringLiteral("old.")).join(QStringLiteral(", "));
    QString indexedChange = QStringLiteral("(old.deletedAt IS NULL) <> (new.deletedAt IS NULL) OR "
                                           "(old.sensitive IS NULL) <> (new.sensitive IS NULL)");
    for (const QString &column : columns.split(QStringLiteral(", ")))
        indexedChange += QStringLiteral(" OR old.%1 IS NOT new.%1").arg(column);
    return QStringLiteral(
               "CREATE TRIGGER __clip_fts_ai AFTER INSERT ON clip WHEN new.deletedAt IS NULL "
               "BEGIN\n"
               "  INSERT INTO clip_fts (rowid, %1) VALUES (new.rowid, %2);\n"
               "END;\n"
               "CREATE TRIGGER __clip_fts_ad AFTER DELETE ON clip WHEN old.deletedAt IS NULL "
               "BEGIN\n"
               "  INSERT INTO clip_fts (clip_fts, rowid, %1) VALUES ('delete', old.rowid, %3);\n"
               "  %4"
               "END;\n"
               "CREATE TRIGGER __clip_fts_au AFTER UPDATE OF deletedAt, sensitive, %1 ON clip "
               "WHEN %5 BEGIN\n"
               "  INSERT INTO clip_fts (clip_fts, rowid, %1) SELECT 'delete', old.rowid, %3 "
               "WHERE old.deletedAt IS NULL;\n"
               "  INSERT INTO clip_fts (rowid, %1) SELECT new.rowid, %2 "
               "WHERE new.deletedAt IS NULL;\n"
               "  %6"
               "END;\n")
        .arg(columns, newValues, oldValues, countRemoval(QStringLiteral("1")), indexedChange,
             countRemoval(wordsRemoved()));
}

} // namespace

void create(Connection &db)
{
    // One row; both counts only grow, so that a merge never takes a later removal for one it
    // began with.
    db.executeScript(QStringLiteral("CREATE TABLE index_removals (\n"
                                    "  id INTEGER PRIMARY KEY CHECK (id = 1),\n"
                                    "  counted INTEGER NOT NULL,\n"
                                    "  merged INTEGER NOT NULL\n"
                                    ");\n"
                                    "INSERT INTO index_removals (id, counted, merged) "
                                    "VALUES (1, 0, 0);\n"));
    renew(db);
}

void renew(Connection &db)
{
    db.executeScript(QStringLiteral("DROP TRIGGER IF EXISTS __clip_fts_ai;\n"
                                    "DROP TRIGGER IF EXISTS __clip_fts_ad;\n"
                                    "DROP TRIGGER IF EXISTS __clip_fts_au;\n") +
                     triggers() +
                     QStringLiteral("INSERT INTO clip_fts (clip_fts) VALUES ('delete-all');\n"
                                    "INSERT INTO clip_fts (rowid, %1) SELECT rowid, %2 FROM clip "
                                    "WHERE deletedAt IS NULL;\n")
                         .arg(columns, valuesOf({}).join(QStringLiteral(", "))));
}

void clear(Connection &db)
{
    db.execute(QStringLiteral("INSERT INTO clip_fts (clip_fts) VALUES ('delete-all')"));
    db.execute(QStringLiteral("UPDATE index_removals SET merged = counted"));
}

std::optional<qint64> removals(Connection &db)
{
    return db.firstRow(QStringLiteral("SELECT counted FROM index_removals WHERE counted > merged"),
                       {}, [](const Row &row) { return row.integer(QStringLiteral("counted")); });
}

namespace {

// A negative size starts a merge of every segment; a positive one carries it on without
// taking in segments written since. The index reports work as two or more changes.
bool merge(Connection &db, bool first, int pages)
{
    const qint64 before = db.totalChanges();
    db.execute(QStringLiteral("INSERT INTO clip_fts (clip_fts, rank) VALUES ('merge', ?)"),
               {first ? -pages : pages});
    return db.totalChanges() - before >= 2;
}

} // namespace

bool mergeStep(Connection &db, bool first)
{
    return merge(db, first, pagesPerStep);
}

void mergeRemovals(Connection &db)
{
    const std::optional<qint64> counted = removals(db);
    if (!counted)
        return;
    for (bool first = true; merge(db, first, pagesPerLongStep); first = false) {
    }
    merged(db, *counted);
}

void merged(Connection &db, qint64 removals)
{
    db.execute(QStringLiteral("UPDATE index_removals SET merged = max(merged, ?)"), {removals});
}

} // namespace TextIndex

/*
 * Builds and runs the shared statements on table "clip". insert and writeBack bind
 * ClipRecord::values() against SQL generated once from ClipRecord::columns(). The readers map each
 * result row through ClipRecord's row readers. Each SQL string is built once and kept static, so
 * every call passes Connection::prepared the same text and reuses its prepared statement.
 */
#include "store/ClipTable.h"

namespace ClipTable {

namespace {

const QString &insertSql()
{
    // One placeholder per column, for example three columns give "VALUES (?, ?, ?)", so the count
    // matches values().
    static const QString sql = [] {
        const QStringList &columns = ClipRecord::columns();
        return QStringLiteral("INSERT INTO clip (%1) VALUES (%2)")
            .arg(columns.join(QStringLiteral(", ")),
                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    }();
    return sql;
}

const QString &writeBackSql()
{
    static const QString sql = [] {
        // The first column, the identifier, is never rewritten: the row keeps the text it
        // was found by.
        QStringList assignments;
        for (const QString &column : ClipRecord::columns().mid(1))
            assignments.append(column + QStringLiteral(" = ?"));
        return QStringLiteral("UPDATE clip SET %1 WHERE id = ?")
            .arg(assignments.join(QStringLiteral(", ")));
    }();
    return sql;
}

} // namespace

void insert(Connection &db, const ClipRecord &record)
{
    db.execute(insertSql(), record.values());
}

void writeBack(Connection &db, const ClipRecord &record)
{
    const QString id =
        record.storedId.isEmpty() ? ClipRecord::idText(record.clip.id) : record.storedId;
    // values() without its first entry lines up with the SET assignments, and the id appended last
    // binds the WHERE placeholder.
    db.execute(writeBackSql(), record.values().mid(1) << id);
}

std::optional<ClipRecord> find(Connection &db, const QUuid &id)
{
    return db.firstRow(QStringLiteral("SELECT * FROM clip WHERE id = ?"), {ClipRecord::idText(id)},
                       ClipRecord::fromRow);
}

QList<Clip> clips(Connection &db, const QString &sql, const QVariantList &arguments)
{
    return db.rows(sql, arguments, ClipRecord::clipFromRow);
}

QList<Clip> listedClips(Connection &db, const QString &sql, const QVariantList &arguments)
{
    return db.rows(sql, arguments, ClipRecord::listedClipFromRow);
}

} // namespace ClipTable

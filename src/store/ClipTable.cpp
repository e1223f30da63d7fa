#include "store/ClipTable.h"

namespace ClipTable {

namespace {

const QString &insertSql()
{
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
        QStringList assignments;
        for (const QString &column : ClipRecord::columns())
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
    db.execute(writeBackSql(), record.values() << ClipRecord::idText(record.clip.id));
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

} // namespace ClipTable

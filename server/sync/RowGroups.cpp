/*
 * Writes the rows greedily in groups of 64, 16, 4 and 1, building one SQL text per size and
 * reusing it for each group of that size. For 90 rows this runs one group of 64, one of 16, two of
 * 4 and two of 1.
 */
#include "server/sync/RowGroups.h"

#include <QStringList>

#include <array>

namespace RowGroups {

namespace {

constexpr std::array rowGroupSizes{64, 16, 4, 1};

} // namespace

void execute(Connection &db, const QList<QVariantList> &rows, const QString &rowPlaceholders,
             const std::function<QString(const QString &values)> &sqlOf)
{
    qsizetype written = 0;
    for (const int size : rowGroupSizes) {
        // A size larger than what is left is skipped, so sqlOf is never asked for it. An empty
        // list runs no statement.
        if (rows.size() - written < size)
            continue;
        const QString sql = sqlOf(QStringList(size, rowPlaceholders).join(QStringLiteral(", ")));
        while (rows.size() - written >= size) {
            QVariantList arguments;
            for (qsizetype row = written; row < written + size; ++row)
                arguments += rows[row];
            db.execute(sql, arguments);
            written += size;
        }
    }
}

} // namespace RowGroups

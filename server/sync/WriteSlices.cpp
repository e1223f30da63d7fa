/*
 * Picks the next slice of rows for a sliced write and formats row numbers for a statement to read.
 * The query's candidates are all read, then cut where TextSlices::sliceEnd ends them.
 */
#include "server/sync/WriteSlices.h"

#include "server/sync/TextSlices.h"

#include <QStringList>

namespace WriteSlices {

QList<qint64> next(Connection &db, const QString &sql, const QVariantList &arguments, int maxRows)
{
    struct Candidate
    {
        qint64 num = 0;
        qint64 units = 0;
    };
    const QList<Candidate> candidates = db.rows(sql, arguments, [](const Row &row) {
        return Candidate{row.integer(QStringLiteral("num")), row.integer(QStringLiteral("units"))};
    });
    // With maxRows 500 and candidate units 40000 then 30000, the slice holds only the first row:
    // together they pass maxUnits (65536). A first row above maxUnits still makes a slice.
    const qsizetype end = TextSlices::sliceEnd(candidates, 0, maxRows,
                                               [](const Candidate &row) { return row.units; });
    QList<qint64> nums;
    nums.reserve(end);
    for (qsizetype index = 0; index < end; ++index)
        nums.append(candidates[index].num);
    return nums;
}

QString json(const QList<qint64> &nums)
{
    QStringList numbers;
    numbers.reserve(nums.size());
    for (const qint64 num : nums)
        numbers.append(QString::number(num));
    // {3, 7} gives "[3,7]"; an empty list gives "[]".
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace WriteSlices

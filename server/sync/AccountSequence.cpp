/*
 * Hands out change numbers from the account row's lastSeq counter. take raises it by count in one
 * UPDATE ... RETURNING and gives the first number of the block; next takes one number; current
 * reads the counter without taking any.
 */
#include "server/sync/AccountSequence.h"

namespace AccountSequence {

qint64 next(Connection &db, const QString &account)
{
    return take(db, account, 1);
}

qint64 take(Connection &db, const QString &account, qint64 count)
{
    // One statement: a push takes a number per clip, inside the database's one writer.
    const std::optional<qint64> last = db.firstRow(
        QStringLiteral("UPDATE account SET lastSeq = lastSeq + ? WHERE id = ? RETURNING lastSeq"),
        {count, account}, [](const Row &row) { return row.integer(QStringLiteral("lastSeq")); });
    // If lastSeq was 10 and count is 3, it becomes 13 and 11 is returned, giving the block 11 to
    // 13. With no account row the result is 0.
    return last ? *last - count + 1 : 0;
}

qint64 current(Connection &db, const QString &account)
{
    // An account with no row reads as 0.
    return db
        .firstRow(QStringLiteral("SELECT lastSeq FROM account WHERE id = ?"), {account},
                  [](const Row &row) { return row.integer(QStringLiteral("lastSeq")); })
        .value_or(0);
}

} // namespace AccountSequence

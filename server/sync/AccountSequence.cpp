#include "server/sync/AccountSequence.h"

namespace AccountSequence {

qint64 next(Connection &db, const QString &account)
{
    db.execute(QStringLiteral("UPDATE account SET lastSeq = lastSeq + 1 WHERE id = ?"), {account});
    return current(db, account);
}

qint64 current(Connection &db, const QString &account)
{
    return db
        .firstRow(QStringLiteral("SELECT lastSeq FROM account WHERE id = ?"), {account},
                  [](const Row &row) { return row.integer(QStringLiteral("lastSeq")); })
        .value_or(0);
}

} // namespace AccountSequence

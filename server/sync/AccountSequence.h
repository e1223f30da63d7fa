#pragma once

#include "store/Database.h"

// Every change to an account's clips takes the account's next change number; pulls page
// through them in order, so a number is never reused.
namespace AccountSequence {

qint64 next(Connection &db, const QString &account);
// Takes the next `count` numbers at once: the first of them.
qint64 take(Connection &db, const QString &account, qint64 count);
qint64 current(Connection &db, const QString &account);

} // namespace AccountSequence

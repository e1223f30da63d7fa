#pragma once

#include "store/Database.h"

#include <QList>
#include <QString>

// Work over many of an account's rows (its expiry, a sign-in's merge, its deletion) is done
// in slices, each a short write of its own with numbers taken once for it, so that other
// accounts' writes go between them and the work grows with the rows, not their square.
namespace WriteSlices {

// Rows one slice changes at most: a few milliseconds of work.
constexpr int rows = 500;

// The rows a query gives, as "num", with "units" the length of the text that the slice
// indexes for each: at most maxRows of them, and no more text than a push's slice, though
// never none when the query gives any.
QList<qint64> next(Connection &db, const QString &sql, const QVariantList &arguments, int maxRows);

// Row numbers as a JSON array, which a statement reads set-wise through json_each: its
// "value" the number, its "key" the place in the list.
QString json(const QList<qint64> &nums);

} // namespace WriteSlices

#pragma once

#include "store/Database.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

// Rows written by multi-row statements of a few fixed sizes, so that a handful of prepared
// statements serve any number of rows. The text index writes what one statement adds as one
// piece: a statement per row gave it a piece per row to write and then merge.
namespace RowGroups {

// Runs the statement that `sqlOf` makes for a group of n rows, "(…), (…)" being the rows'
// placeholders, for consecutive groups of rows until every row is written.
void execute(Connection &db, const QList<QVariantList> &rows, const QString &rowPlaceholders,
             const std::function<QString(const QString &values)> &sqlOf);

} // namespace RowGroups

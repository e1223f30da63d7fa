#pragma once

#include "store/ClipRecord.h"
#include "store/Database.h"

// The statements on table "clip" that the store's operations share.
namespace ClipTable {

void insert(Connection &db, const ClipRecord &record);
// Writes every column but the identifier back to the row the record was read from, or, for
// a record not read from a row, to the row with its identifier.
void writeBack(Connection &db, const ClipRecord &record);
std::optional<ClipRecord> find(Connection &db, const QUuid &id);
QList<Clip> clips(Connection &db, const QString &sql, const QVariantList &arguments = {});
// The clips of a statement that selects ClipRecord::listedColumns(), as a list carries them.
QList<Clip> listedClips(Connection &db, const QString &sql, const QVariantList &arguments);

} // namespace ClipTable

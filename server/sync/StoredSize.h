#pragma once

#include "server/sync/ServerClip.h"

#include <QStringView>

// What a pushed clip adds to its account's stored bytes, counted as the database's triggers
// count a clip row: its texts in UTF-8 bytes, the text twice (once more for the text index),
// and a fixed cost per row.
namespace StoredSize {

constexpr qint64 clipRowBytes = 256;

qint64 utf8Bytes(QStringView text);
// The columns a push writes.
qint64 pushedBytes(const PushedClip &clip);
// The same columns of a stored clip row, as an SQL expression.
QString pushedBytesSql();

} // namespace StoredSize

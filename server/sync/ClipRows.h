#pragma once

#include "server/sync/ServerClip.h"
#include "store/Statement.h"

#include <QVariant>

// How a clip sits in the "clip" table: lists and the skills repository as JSON text,
// dates as milliseconds.
namespace ClipRows {

// The columns clipOf() reads, for SELECT lists.
extern const char *const columns;

ServerClip clipOf(const Row &row);

QVariant listColumn(const std::optional<QStringList> &list);
QVariant textColumn(const std::optional<QString> &text);
QVariant numberColumn(const std::optional<qint64> &number);

} // namespace ClipRows

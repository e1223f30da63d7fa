#pragma once

#include "store/Database.h"

// Once both a clip and its picture are stored, the clip's image location names the
// server's copy, "media:<id>", under a new change number. True when the clip changed.
namespace PictureLink {

bool apply(Connection &db, const QString &account, const QString &clipId);

QString location(const QString &clipId);

} // namespace PictureLink

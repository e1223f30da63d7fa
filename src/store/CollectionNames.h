#pragma once

#include "clips/ClipEnums.h"

#include <QString>

#include <optional>

// The shelf that a search word names: a Chinese alias exactly as written, else the shelf's
// raw text (or "shopping", "prompt") in any letter case and with hyphens ignored.
std::optional<Collection> collectionNamed(const QString &word);

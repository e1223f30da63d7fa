#pragma once

#include "clips/ClipEnums.h"

#include <QString>

class PatternTimeouts;

// Decides what a copied text is, by a fixed sequence of cheap tests, first match wins.
// Never gives Image or File. Thread-safe: the patterns are built once and only read.
namespace KindDetector {

// A rule whose pattern runs out of time counts as not matching; the time-out is
// recorded in timeouts.
ClipKind detect(const QString &text, PatternTimeouts &timeouts);

// The same, logging any time-out itself.
ClipKind detect(const QString &text);

} // namespace KindDetector

#pragma once

#include <QString>

// What one text on screen lays out at most: a clip of a megabyte would hold the window for
// seconds. Copying still takes the clip's whole text.
namespace TextBounds {

inline constexpr qsizetype limit = 16'384;

// The text itself when it fits; else its start cut at the last line break opportunity
// within the limit (or at the limit, between characters, when there is none), then "…".
QString bounded(const QString &text);

} // namespace TextBounds

#pragma once

#include <QString>
#include <QStringView>

// What one text on screen lays out at most: a clip of a megabyte would hold the window for
// seconds. Copying still takes the clip's whole text.
namespace TextBounds {

inline constexpr qsizetype limit = 16'384;

// The start of a text that bounded() reads to find its cut: the cut of a longer text
// depends on a few characters after the limit, never on the rest.
QStringView reach(QStringView text);

// The text itself when it fits; else its start cut at the last line break opportunity
// within the limit (or at the limit, between characters, when there is none), then "…".
QString bounded(QStringView text);
QString bounded(const QString &text);

} // namespace TextBounds

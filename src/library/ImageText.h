#pragma once

#include <QString>

// The text of an image clip once the text drawn in its picture has been read: its first
// line, the marker, then what was recognised.
namespace ImageText {

inline const QString marker = QStringLiteral("\n\n");
// Recognised text beyond this many characters is dropped before it is classified.
constexpr qsizetype maximumCharacters = 4000;
// Longer recognised text is worth filing by the server.
constexpr qsizetype fileableAfter = 11;

bool hasBeenRead(const QString &clipText);
// At most maximumCharacters characters, never splitting a surrogate pair.
QString capped(const QString &recognised);
QString annotated(const QString &storedText, const QString &recognised);
// Characters as the user counts them: code points.
qsizetype characterCount(const QString &text);

} // namespace ImageText

#pragma once

#include <QString>

// The text of an image clip once the text drawn in its picture has been read: its first
// line, the marker, then what was recognised.
namespace ImageText {

inline const QString marker = QStringLiteral("\n\n");
// Recognised text beyond this many characters, as a reader counts them, is dropped before
// it is classified.
constexpr qsizetype maximumCharacters = 4000;
// Recognised text of more characters is worth filing by the server.
constexpr qsizetype fileableAfter = 11;

bool hasBeenRead(const QString &clipText);
QString annotated(const QString &storedText, const QString &recognised);

} // namespace ImageText

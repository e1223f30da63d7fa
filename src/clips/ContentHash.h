#pragma once

#include <QByteArray>
#include <QString>

// The content hash by which the store recognises a second copy of the same content:
// lowercase hexadecimal SHA-256, always 64 characters.
namespace ContentHash {

// Over the UTF-8 bytes of the text trimmed of white space and line breaks.
QString ofText(const QString &text);

// Over the bytes as they are.
QString ofData(const QByteArray &data);

// Whether the text has the form of a content hash. Hashes also arrive from the server,
// so only a well-formed one may name a file.
bool isWellFormed(const QString &text);

} // namespace ContentHash

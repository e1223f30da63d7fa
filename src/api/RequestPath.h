#pragma once

#include <QString>
#include <QUrl>

// Where a call goes, relative to the server's base address.
namespace RequestPath {

// The base with the path appended as further components: one "/" between them whether or
// not the base ends in one, and a path the base carries stays in front.
QUrl join(const QUrl &base, const QString &path);

// Whether a text may stand as one component of a request path: letters, digits, ".", "-"
// and "_" only (ASCII), and never "." or ".." alone. Identifiers, owners and repository
// names from outside pass this before anything is sent.
bool isSafeSegment(const QString &segment);

} // namespace RequestPath

#pragma once

#include <QString>
#include <QUrl>

// The download address of a repository's tarball: <base>/<owner>/<repo>/tar.gz/<ref>.
namespace TarballAddress {

// Throws extractFailed("invalid address") unless the owner is a GitHub account name, the
// repository a safe path segment of at most 100 characters, every "/"-piece of the ref
// non-empty, not "." or "..", without control characters or "\", and the base https (or
// http to this computer). The ref's pieces are percent-encoded.
QUrl form(const QUrl &base, const QString &owner, const QString &repo, const QString &ref);

// Whether a download may go to or be redirected to the address.
bool isAllowed(const QUrl &address);

} // namespace TarballAddress

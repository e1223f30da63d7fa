/*
 * Builds a GitHub repository page address from an owner and a repository name, each
 * percent-encoded as a single path segment, and gives none when a part is unusable or the result
 * fails a strict parse.
 */
#include "ui/skills/GitHubAddress.h"

namespace {

bool usable(const QString &segment)
{
    // Empty, "." and ".." would collapse or climb in a path, so none of them gives an address.
    return !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..");
}

} // namespace

namespace GitHubAddress {

std::optional<QUrl> repository(const QString &owner, const QString &repo)
{
    if (!usable(owner) || !usable(repo))
        return std::nullopt;
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(QStringLiteral("github.com"));
    // toPercentEncoding also encodes '/', '?' and '#', so each name stays one segment; StrictMode
    // then parses the already-encoded path.
    address.setPath(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(owner)) +
                        QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(repo)),
                    QUrl::StrictMode);
    // If the strict parse fails, no address is returned.
    if (!address.isValid())
        return std::nullopt;
    return address;
}

} // namespace GitHubAddress

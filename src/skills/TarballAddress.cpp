/*
 * Checks the owner, repository and ref, then joins them onto an allowed base as a tarball address,
 * throwing extractFailed("invalid address") on any bad part.
 */
#include "skills/TarballAddress.h"

#include "api/RequestPath.h"
#include "skills/SkillInstallError.h"

#include <QHostAddress>
#include <QStringList>

#include <algorithm>

namespace TarballAddress {

namespace {

constexpr qsizetype maxOwnerLength = 39;
constexpr qsizetype maxRepoLength = 100;

bool isAsciiLetterOrDigit(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
           (code >= u'0' && code <= u'9');
}

bool isOwner(const QString &owner)
{
    // The first character must be an ASCII letter or digit, and the rest letters, digits or "-":
    // "a-b" passes, while "-ab" and "a_b" fail.
    if (owner.isEmpty() || owner.size() > maxOwnerLength || !isAsciiLetterOrDigit(owner[0]))
        return false;
    return std::all_of(owner.begin(), owner.end(), [](QChar character) {
        return isAsciiLetterOrDigit(character) || character == u'-';
    });
}

bool isRefPiece(const QString &piece)
{
    if (piece.isEmpty() || piece == QStringLiteral(".") || piece == QStringLiteral(".."))
        return false;
    return std::none_of(piece.begin(), piece.end(), [](QChar character) {
        const char16_t code = character.unicode();
        // Rejects C0 controls, DEL, C1 controls (0x7f to 0x9f) and "\".
        return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == u'\\';
    });
}

[[noreturn]] void invalid()
{
    throw SkillInstallError::extractFailed(QStringLiteral("invalid address"));
}

} // namespace

bool isAllowed(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == QStringLiteral("https"))
        return true;
    const QString host = address.host();
    return address.scheme() == QStringLiteral("http") &&
           (host == QStringLiteral("localhost") || QHostAddress(host).isLoopback());
}

QUrl form(const QUrl &base, const QString &owner, const QString &repo, const QString &ref)
{
    if (!isAllowed(base) || !isOwner(owner) || !RequestPath::isSafeSegment(repo) ||
        repo.size() > maxRepoLength)
        invalid();
    QStringList pieces;
    // Each piece is encoded on its own so "/" stays a separator: "feature/x" stays "feature/x",
    // while "" or "a//b" hold an empty piece and are refused.
    for (const QString &piece : ref.split(u'/')) {
        if (!isRefPiece(piece))
            invalid();
        pieces.append(QString::fromLatin1(QUrl::toPercentEncoding(piece)));
    }
    return RequestPath::join(base,
                             owner + u'/' + repo + QStringLiteral("/tar.gz/") + pieces.join(u'/'));
}

} // namespace TarballAddress

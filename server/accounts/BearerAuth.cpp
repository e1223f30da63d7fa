/*
 * Turns an Authorization header into an account through AccountStore. accountOf only reads.
 * optionalAccount reuses an account already attached to the request, and settles twins in a write
 * when the account found says its session should.
 */
#include "server/accounts/BearerAuth.h"

#include "server/core/HttpReply.h"

namespace {

constexpr qsizetype longestToken = 512;

std::optional<QString> tokenOf(const QByteArray &authorization)
{
    constexpr QLatin1String scheme("bearer ");
    // The scheme is matched without regard to case by lowering the whole header, and the token is
    // cut from the original bytes after seven characters.
    if (!authorization.toLower().startsWith(QByteArray(scheme.data())))
        return std::nullopt;
    const QString token = QString::fromUtf8(authorization.mid(scheme.size())).trimmed();
    // An empty token or one over 512 characters is never looked up.
    if (token.isEmpty() || token.size() > longestToken)
        return std::nullopt;
    return token;
}

} // namespace

BearerAuth::BearerAuth(AccountStore &accounts)
    : m_accounts(accounts)
{}

std::optional<ServerAccount> BearerAuth::accountOf(const QByteArray &authorization) const
{
    const std::optional<QString> token = tokenOf(authorization);
    return token ? m_accounts.accountForToken(*token) : std::nullopt;
}

std::optional<ServerAccount> BearerAuth::optionalAccount(const HttpRequest &request) const
{
    const QByteArray authorization = request.value("Authorization");
    const std::optional<ServerAccount> found =
        request.account ? request.account : accountOf(authorization);
    if (!found || !found->settlesTwins)
        return found;
    // The token is looked up again inside a write, and the result is nothing when the other twin
    // was settled first.
    return m_accounts.settleTwins(*tokenOf(authorization));
}

ServerAccount BearerAuth::require(const HttpRequest &request) const
{
    std::optional<ServerAccount> account = optionalAccount(request);
    if (!account)
        throw HttpReply::Failure(HttpReply::Status::Unauthorized, QStringLiteral("unauthorized"));
    return *account;
}

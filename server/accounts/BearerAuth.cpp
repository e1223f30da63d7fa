#include "server/accounts/BearerAuth.h"

#include "server/core/HttpReply.h"

namespace {

constexpr qsizetype longestToken = 512;

} // namespace

BearerAuth::BearerAuth(const AccountStore &accounts)
    : m_accounts(accounts)
{}

std::optional<ServerAccount> BearerAuth::accountOf(const QByteArray &authorization) const
{
    constexpr QLatin1String scheme("bearer ");
    if (!authorization.toLower().startsWith(QByteArray(scheme.data())))
        return std::nullopt;
    const QString token = QString::fromUtf8(authorization.mid(scheme.size())).trimmed();
    if (token.isEmpty() || token.size() > longestToken)
        return std::nullopt;
    return m_accounts.accountForToken(token);
}

std::optional<ServerAccount> BearerAuth::optionalAccount(const HttpRequest &request) const
{
    if (request.account)
        return request.account;
    return accountOf(request.value("Authorization"));
}

ServerAccount BearerAuth::require(const HttpRequest &request) const
{
    std::optional<ServerAccount> account = optionalAccount(request);
    if (!account)
        throw HttpReply::Failure(HttpReply::Status::Unauthorized, QStringLiteral("unauthorized"));
    return *account;
}

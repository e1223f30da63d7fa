#pragma once

#include "server/accounts/AccountStore.h"
#include "server/core/HttpMessage.h"

// The account behind a request's "Authorization: Bearer <token>". A request whose bearer was
// looked up as its head arrived carries that account already.
class BearerAuth
{
public:
    explicit BearerAuth(const AccountStore &accounts);

    std::optional<ServerAccount> accountOf(const QByteArray &authorization) const;
    std::optional<ServerAccount> optionalAccount(const HttpRequest &request) const;
    // A 401 failure without a valid token.
    ServerAccount require(const HttpRequest &request) const;

private:
    const AccountStore &m_accounts;
};

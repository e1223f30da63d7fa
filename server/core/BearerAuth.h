#pragma once

#include "server/accounts/AccountStore.h"

#include <QHttpServerRequest>

// The account behind a request's "Authorization: Bearer <token>".
class BearerAuth
{
public:
    explicit BearerAuth(const AccountStore &accounts);

    std::optional<ServerAccount> accountOf(const QByteArray &authorization) const;
    std::optional<ServerAccount> optionalAccount(const QHttpServerRequest &request) const;
    // A 401 failure without a valid token.
    ServerAccount require(const QHttpServerRequest &request) const;

private:
    const AccountStore &m_accounts;
};

#pragma once

#include "server/accounts/AccountStore.h"
#include "server/core/HttpMessage.h"

// The account behind a request's "Authorization: Bearer <token>". A request whose bearer was
// looked up as its head arrived carries that account already.
class BearerAuth
{
public:
    explicit BearerAuth(AccountStore &accounts);

    // One read, for the thread that moves bytes: a sign-in's twin is not settled here.
    std::optional<ServerAccount> accountOf(const QByteArray &authorization) const;
    // The request's account, with the twin its session ends ended first: nothing when the
    // twin was used first.
    std::optional<ServerAccount> optionalAccount(const HttpRequest &request) const;
    // A 401 failure without a valid token.
    ServerAccount require(const HttpRequest &request) const;

private:
    AccountStore &m_accounts;
};

#pragma once

#include "server/accounts/AccountStore.h"
#include "server/core/HttpMessage.h"

class ChangeHub;
class DiagnosticsStore;
class FilingService;

// The last step every sign-in shares: open the account's session, carry the anonymous
// caller's data over, tell the sockets, and answer with the token in "set-auth-token".
class SignInCompletion
{
public:
    SignInCompletion(AccountStore &accounts, ChangeHub &hub, FilingService &filing,
                     DiagnosticsStore &diagnostics);

    // The peer is the one that asked, whose neighbourhood an account made here counts in.
    HttpAnswer signIn(const SignInIdentity &identity, const std::optional<QString> &caller,
                      const QHostAddress &peer);
    HttpAnswer signInAnonymously(const QHostAddress &peer);

private:
    static HttpAnswer reply(const SignInResult &result);

    AccountStore &m_accounts;
    ChangeHub &m_hub;
    FilingService &m_filing;
    DiagnosticsStore &m_diagnostics;
};

#pragma once

#include "server/accounts/AddressRate.h"
#include "server/accounts/AppleVerifier.h"
#include "server/accounts/BearerAuth.h"
#include "server/accounts/EmailCodes.h"
#include "server/accounts/Mailer.h"
#include "server/core/HttpRouter.h"
#include "server/endpoints/SignInCompletion.h"

// Anonymous sign-in (a few a minute from one address), e-mail codes and Sign in with Apple.
class SignInEndpoints
{
public:
    // mailer and apple may be null: those sign-ins then answer 503.
    SignInEndpoints(const BearerAuth &auth, SignInCompletion &completion,
                    AddressRate &anonymousRate, EmailCodes &codes, Mailer *mailer,
                    const AppleVerifier *apple);

    void addRoutes(HttpRouter &router);

private:
    HttpAnswer signInAnonymously(const HttpRequest &request);
    HttpAnswer sendCode(const HttpRequest &request);
    HttpAnswer verifyCode(const HttpRequest &request);
    HttpAnswer signInWithApple(const HttpRequest &request);

    const BearerAuth &m_auth;
    SignInCompletion &m_completion;
    AddressRate &m_anonymousRate;
    EmailCodes &m_codes;
    Mailer *m_mailer;
    const AppleVerifier *m_apple;
};

#pragma once

#include "server/accounts/AppleVerifier.h"
#include "server/accounts/EmailCodes.h"
#include "server/accounts/Mailer.h"
#include "server/core/BearerAuth.h"
#include "server/core/HttpRouter.h"
#include "server/endpoints/SignInCompletion.h"

// Anonymous sign-in, e-mail codes and Sign in with Apple.
class SignInEndpoints
{
public:
    // mailer and apple may be null: those sign-ins then answer 503.
    SignInEndpoints(const BearerAuth &auth, SignInCompletion &completion, EmailCodes &codes,
                    Mailer *mailer, const AppleVerifier *apple);

    void addRoutes(HttpRouter &router);

private:
    HttpAnswer sendCode(const HttpRequest &request);
    HttpAnswer verifyCode(const HttpRequest &request);
    HttpAnswer signInWithApple(const HttpRequest &request);

    const BearerAuth &m_auth;
    SignInCompletion &m_completion;
    EmailCodes &m_codes;
    Mailer *m_mailer;
    const AppleVerifier *m_apple;
};

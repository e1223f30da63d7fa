/*
 * Registers four sign-in routes. Anonymous sign-in needs no token but is rate-limited per peer
 * address. E-mail and Apple sign-in need a bearer token, and pass the caller's account id on so
 * its data can be carried into the signed-in account. E-mail sign-in runs as two requests:
 * sendCode issues and mails a code, and verifyCode redeems it. Apple sign-in checks the identity
 * token and its nonce hash before completing.
 */
#include "server/endpoints/SignInEndpoints.h"

#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "server/core/Secrets.h"

using HttpReply::Failure;
using HttpReply::Status;

SignInEndpoints::SignInEndpoints(const BearerAuth &auth, SignInCompletion &completion,
                                 AddressRate &anonymousRate, EmailCodes &codes, Mailer *mailer,
                                 const AppleVerifier *apple)
    : m_auth(auth)
    , m_completion(completion)
    , m_anonymousRate(anonymousRate)
    , m_codes(codes)
    , m_mailer(mailer)
    , m_apple(apple)
{}

void SignInEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::signInAnonymous,
               [this](const HttpRequest &request) { return signInAnonymously(request); });
    router.add(Routes::sendCode, [this](const HttpRequest &request) { return sendCode(request); });
    router.add(Routes::verifyCode,
               [this](const HttpRequest &request) { return verifyCode(request); });
    router.add(Routes::signInSocial,
               [this](const HttpRequest &request) { return signInWithApple(request); });
}

HttpAnswer SignInEndpoints::signInAnonymously(const HttpRequest &request)
{
    // take gives a wait in seconds when the address is over its rate, and then no account is made.
    if (const std::optional<int> wait = m_anonymousRate.take(request.peer)) {
        HttpAnswer refused = HttpReply::error(Status::TooManyRequests,
                                              QStringLiteral("too many sign-ins; try again later"));
        // The wait is sent as Retry-After so the client knows when to ask again.
        refused.setHeader("Retry-After", QByteArray::number(*wait));
        return refused;
    }
    return m_completion.signInAnonymously(request.peer);
}

HttpAnswer SignInEndpoints::sendCode(const HttpRequest &request)
{
    // Only the token check matters here, so the account it returns is not used.
    m_auth.require(request);
    const QJsonObject body = HttpReply::objectBody(request, Routes::sendCode);
    const QString email = HttpReply::requiredText(body, QStringLiteral("email"));
    // Only the "sign-in" code type is served. Any other type gets 400.
    if (HttpReply::requiredText(body, QStringLiteral("type")) != QLatin1String("sign-in"))
        throw Failure(Status::BadRequest, QStringLiteral("unsupported code type"));
    if (!EmailCodes::looksLikeAddress(email))
        throw Failure(Status::BadRequest, QStringLiteral("not an e-mail address"));
    // This check comes after the body checks, so bad input still gets 400 when no mailer is set.
    if (!m_mailer)
        throw Failure(Status::ServiceUnavailable,
                      QStringLiteral("e-mail sign-in is not available"));
    // issue gives no code once the address has had too many, and that is answered with 429.
    const std::optional<QString> code = m_codes.issue(email);
    if (!code)
        throw Failure(Status::TooManyRequests, QStringLiteral("too many codes; try again later"));
    // The message goes to the normalized address and states the code and its lifetime in minutes.
    const MailMessage message{
        EmailCodes::normalized(email), QStringLiteral("Your Quillmoor sign-in code"),
        QStringLiteral("Your sign-in code is %1.\r\n\r\nIt expires in %2 minutes. If you did not "
                       "ask for it, you can ignore this message.\r\n")
            .arg(*code)
            .arg(EmailCodes::lifetimeMinutes)};
    // A failed send is answered with 503, just like a missing mailer.
    if (!m_mailer->send(message))
        throw Failure(Status::ServiceUnavailable, QStringLiteral("the code could not be sent"));
    return HttpReply::ok();
}

HttpAnswer SignInEndpoints::verifyCode(const HttpRequest &request)
{
    const ServerAccount caller = m_auth.require(request);
    const QJsonObject body = HttpReply::objectBody(request, Routes::verifyCode);
    const QString email = HttpReply::requiredText(body, QStringLiteral("email"));
    const QString code = HttpReply::requiredText(body, QStringLiteral("otp"));
    // The address check short-circuits first, so redeem never sees a malformed address. Both
    // failures give the same 401 text.
    if (!EmailCodes::looksLikeAddress(email) || !m_codes.redeem(email, code))
        throw Failure(Status::Unauthorized, QStringLiteral("invalid or expired code"));
    const QString address = EmailCodes::normalized(email);
    // For e-mail the normalized address serves as both the identity's subject and its e-mail.
    return m_completion.signIn({QStringLiteral("email"), address, address}, caller.id,
                               request.peer);
}

HttpAnswer SignInEndpoints::signInWithApple(const HttpRequest &request)
{
    const ServerAccount caller = m_auth.require(request);
    const QJsonObject body = HttpReply::objectBody(request, Routes::signInSocial);
    if (HttpReply::requiredText(body, QStringLiteral("provider")) != QLatin1String("apple"))
        throw Failure(Status::BadRequest, QStringLiteral("unsupported provider"));
    const QJsonValue idToken = body.value(QStringLiteral("idToken"));
    // "idToken" must be an object holding text "token" and "nonce". Anything else gets 400.
    if (!idToken.isObject())
        throw Failure(Status::BadRequest, QStringLiteral("\"idToken\" must be an object"));
    const QString token = HttpReply::requiredText(idToken.toObject(), QStringLiteral("token"));
    const QString nonce = HttpReply::requiredText(idToken.toObject(), QStringLiteral("nonce"));
    // The provider check runs after the body checks, so malformed requests still get 400 without
    // Apple configured.
    if (!m_apple) {
        throw Failure(Status::ServiceUnavailable,
                      QStringLiteral("Sign in with Apple is not configured"));
    }
    // The app gave Apple the SHA-256 of its raw nonce; the token must carry that hash.
    const std::optional<AppleClaims> claims = m_apple->verify(token);
    // The token's nonce hash is compared in constant time with the hex SHA-256 of the raw nonce. A
    // refused token and a mismatched nonce both get 401.
    if (!claims || !Secrets::equalConstantTime(claims->nonceHash.toLatin1(),
                                               Secrets::sha256Hex(nonce.toUtf8()).toLatin1()))
        throw Failure(Status::Unauthorized, QStringLiteral("identity token refused"));
    // Apple's subject identifies the account. The e-mail comes from the verified claims, not from
    // the request.
    return m_completion.signIn({QStringLiteral("apple"), claims->subject, claims->email}, caller.id,
                               request.peer);
}

#pragma once

#include "server/accounts/AccountStore.h"

// The browser hand-off. A start records the provider, the app's S256 challenge and the
// calling account under a one-time page id; the provider's return exchanges the page id
// for a one-time code, which the app redeems with the verifier of its challenge. Ids and
// codes are kept only as their SHA-256.
class HandoffStore
{
public:
    struct Started
    {
        QString provider;
        QString challenge;
        std::optional<QString> account;
    };

    struct Grant
    {
        SignInIdentity identity;
        std::optional<QString> account; // the caller of the start
    };

    HandoffStore(std::shared_ptr<Database> database, ServerClock clock);

    // The page id.
    QString start(const Started &started);

    // The start behind a page id, once; nothing for an unknown, used or expired id.
    std::optional<Started> takeStart(const QString &pageId);

    // A code for the identity the provider proved.
    QString issueCode(const Started &started, const SignInIdentity &identity);

    // The grant of a code, once, when the verifier matches the start's challenge; the code
    // is used up by any attempt.
    std::optional<Grant> redeem(const QString &code, const QString &verifier);

    // The S256 challenge of a verifier: base64url of its SHA-256.
    static QString challengeOf(const QString &verifier);
    // 43 base64url characters, the form of a challenge and of a verifier.
    static bool isBase64UrlKey(const QString &text);

    static constexpr int pageLifetimeMinutes = 10;
    static constexpr int codeLifetimeMinutes = 5;

private:
    qint64 nowMs() const;

    std::shared_ptr<Database> m_database;
    ServerClock m_clock;
};

#pragma once

#include <QString>

#include <optional>

// What a verified identity token says about its user.
struct AppleClaims
{
    QString subject;
    std::optional<QString> email;
    QString nonceHash; // lower-case hex SHA-256 of the raw nonce the app made
};

// Checks a Sign in with Apple identity token. Real tokens are signed by Apple and can only
// be checked against its published keys; the operator configures what checks them.
class AppleVerifier
{
public:
    virtual ~AppleVerifier() = default;
    virtual std::optional<AppleClaims> verify(const QString &identityToken) const = 0;
};

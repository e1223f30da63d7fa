#pragma once

#include "server/accounts/AppleVerifier.h"

#include <QHash>

// A verifier for test set-ups: it knows a fixed table of identity tokens and their claims,
// read from a JSON file {"<token>": {"sub": ..., "email": ..., "nonce": ...}}, and refuses
// every other token.
class TableAppleVerifier : public AppleVerifier
{
public:
    // Nothing when the file cannot be read or is not such a table.
    static std::optional<TableAppleVerifier> load(const QString &path);

    std::optional<AppleClaims> verify(const QString &identityToken) const override;

private:
    QHash<QString, AppleClaims> m_claims;
};

/*
 * Builds a test verifier from a JSON object that maps identity tokens to claim objects, and
 * answers a verify call by exact lookup of the token in that table.
 */
#include "server/accounts/TableAppleVerifier.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<TableAppleVerifier> TableAppleVerifier::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A file that is not valid JSON, or whose top level is an array or a scalar, gives nothing.
    if (!document.isObject())
        return std::nullopt;
    TableAppleVerifier verifier;
    const QJsonObject table = document.object();
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        // An entry whose value is not an object reads as an empty object, so it has no sub or
        // nonce and fails the load.
        const QJsonObject claims = entry.value().toObject();
        const QString subject = claims.value(QStringLiteral("sub")).toString();
        const QString nonce = claims.value(QStringLiteral("nonce")).toString();
        // One incomplete entry rejects the whole table rather than being skipped.
        if (subject.isEmpty() || nonce.isEmpty())
            return std::nullopt;
        // Only a JSON string becomes an email; a missing key, null or a number leaves it absent.
        const QJsonValue email = claims.value(QStringLiteral("email"));
        verifier.m_claims.insert(entry.key(),
                                 {subject,
                                  email.isString() ? std::optional(email.toString()) : std::nullopt,
                                  nonce.toLower()});
    }
    return verifier;
}

std::optional<AppleClaims> TableAppleVerifier::verify(const QString &identityToken) const
{
    // Tokens must match exactly, with no trimming or case folding; the claims are returned as a
    // copy.
    const auto found = m_claims.constFind(identityToken);
    if (found == m_claims.constEnd())
        return std::nullopt;
    return *found;
}

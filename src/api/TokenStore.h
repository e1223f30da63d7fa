#pragma once

#include "api/SecretBackend.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The bearer session token of one server host. It lives in the secret store under the
// service "clip.session." + host ("default" when the address has no host), so every client
// of a host shares it whatever its port or path. When the secret store refuses a write, the
// token goes to the hidden file "." + service in the data folder instead, created readable
// by its owner only (0600) in a folder of the owner only (0700).
//
// Nothing is cached: every call goes to the secret store and the disk. The token is opaque
// text and never logged.
class TokenStore
{
public:
    TokenStore(const QUrl &baseURL, std::shared_ptr<SecretBackend> secrets,
               const QString &dataFolder);

    const QString &service() const { return m_service; }
    QString fallbackPath() const;

    static QString serviceFor(const QUrl &baseURL);

    // The secret store's item, even an empty one; else a non-empty fallback file in valid
    // UTF-8; else nothing. Throws SyncError::keyringLocked() when the secret store holds an
    // item it could give only after asking the user to unlock it: the token is kept, and
    // the file, which may be older, is not read.
    std::optional<QString> read() const;
    // Replaces the token. A refused secret-store write is logged and goes to the file.
    void write(const QString &token) const;
    // Forgets the token in both places. Never fails.
    void clear() const;
    // Tells, on a thread of the secret store's own, when its collections change (a locked
    // keyring unlocked, among others), while the handle is kept; see SecretBackend.
    std::shared_ptr<void> watchChanges(std::function<void()> changed) const
    {
        return m_secrets->watchChanges(std::move(changed));
    }

private:
    void writeFallback(const QByteArray &token) const;

    QString m_service;
    std::shared_ptr<SecretBackend> m_secrets;
    QString m_dataFolder;
};

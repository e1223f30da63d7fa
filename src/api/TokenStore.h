#pragma once

#include "api/SecretBackend.h"

#include <QFuture>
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
// A sign-out must hold while the secret store is locked or silent, which is when it cannot
// remove the item: the settings file then keeps a mark (never the token, which the server
// still takes) that the item has ended. While the mark stands the item counts for nothing and
// the file is read; the item goes when the store next gives it, then the mark. A token
// written to the file sets the same mark, so that the newer file wins over an older item.
//
// Nothing is cached: every call goes to the secret store, the settings and the disk. The
// token is opaque text and never logged.
class TokenStore
{
public:
    TokenStore(const QUrl &baseURL, std::shared_ptr<SecretBackend> secrets,
               const QString &dataFolder, const QString &settingsFile);

    const QString &service() const { return m_service; }
    QString fallbackPath() const;
    // The settings key of the mark that the item has ended.
    QString endedKey() const;

    static QString serviceFor(const QUrl &baseURL);

    // The secret store's item, even an empty one; else a non-empty fallback file in valid
    // UTF-8; else nothing. A file left beside an item that the store gives is older than it,
    // and removed. Unless the item has ended, throws SyncError::keyringLocked() when the
    // store holds an item it could give only after asking the user to unlock it, and
    // SyncError::keyringSilent() when a store is there but does not answer: the token is
    // kept, and the file, which may be older, is not read. Only a desktop without a secret
    // store leaves the file the store.
    std::optional<QString> read() const;
    // read() on a thread kept for token reads, never the caller's: the keyring may take its
    // whole time limit. The future holds what read() gives, or what it throws.
    QFuture<std::optional<QString>> readElsewhere() const;
    // Replaces the token. A refused secret-store write is logged and goes to the file.
    void write(const QString &token) const;
    // Forgets the token in both places, or marks the item that cannot be removed now as
    // ended. Never fails.
    void clear() const;
    // Tells, on a thread of the secret store's own, when its collections change (a locked
    // keyring unlocked, among others) or a silent one answers again, while the handle is
    // kept; see SecretBackend.
    std::shared_ptr<void> watchChanges(std::function<void()> changed) const
    {
        return m_secrets->watchChanges(std::move(changed));
    }

private:
    std::optional<QString> readFallback() const;
    void writeFallback(const QByteArray &token) const;
    bool itemEnded() const;
    void setItemEnded(bool ended) const;
    // Removes an ended item, then its mark once it is gone.
    void removeEndedItem() const;

    QString m_service;
    std::shared_ptr<SecretBackend> m_secrets;
    QString m_dataFolder;
    QString m_settingsFile;
};

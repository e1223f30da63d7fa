#pragma once

#include "api/SecretBackend.h"

#include <chrono>

// The freedesktop Secret Service (GNOME Keyring, KWallet) through libsecret. Items carry the
// attribute "service" in the schema "com.marrowfield.clip.session" and go to the default
// collection. Every call is bounded in time: a session bus whose secret service never
// answers would otherwise hang the caller. A call past its limit fails (or finds nothing),
// and while one is still stuck later calls fail at once instead of piling up.
class SecretServiceBackend : public SecretBackend
{
public:
    static constexpr int timedOut = -1;

    explicit SecretServiceBackend(std::chrono::milliseconds limit = std::chrono::seconds(5));

    Lookup lookup(const QString &service) override;
    Written store(const QString &service, const QByteArray &secret) override;
    void remove(const QString &service) override;

private:
    std::chrono::milliseconds m_limit;
};

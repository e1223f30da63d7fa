#pragma once

#include "api/SecretBackend.h"
#include "api/SecretServiceWorker.h"

#include <chrono>

// The freedesktop Secret Service (GNOME Keyring, KWallet) through libsecret. Items carry the
// attribute "service" in the schema "com.marrowfield.clip.session" and go to the default
// collection. All calls share one connection on one worker thread, which also hears the
// service announce changed collections. None ever asks the user
// to unlock: an item in a locked collection is reported as locked, and a write into a
// locked collection is refused. Every call is bounded in time: a session bus whose secret
// service never answers would otherwise hang the caller. A call past its limit fails, and
// while one is still stuck later calls fail at once. A lookup tells a bus without the service
// (or no bus) from a service that is there and did not answer or failed: the first has no
// items, the second may have.
class SecretServiceBackend : public SecretBackend
{
public:
    // Write refusals of our own: no answer (or no service), a locked default collection, none.
    static constexpr int timedOut = -1;
    static constexpr int collectionLocked = -2;
    static constexpr int noCollection = -3;

    explicit SecretServiceBackend(std::chrono::milliseconds limit = std::chrono::seconds(5));

    Lookup lookup(const QString &service) override;
    Written store(const QString &service, const QByteArray &secret) override;
    void remove(const QString &service) override;
    std::shared_ptr<void> watchChanges(std::function<void()> changed) override;

private:
    struct Watchers;
    struct Registration;

    std::chrono::milliseconds m_limit;
    std::shared_ptr<Watchers> m_watchers;
    SecretServiceWorker m_worker;
};

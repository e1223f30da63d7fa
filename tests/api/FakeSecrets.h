#pragma once

#include "api/SecretBackend.h"

#include <QMap>

#include <memory>
#include <vector>

// A secret store in memory that can be told to refuse writes, be missing, be locked or be
// silent, as a real one is.
class FakeSecrets : public SecretBackend
{
public:
    QMap<QString, QByteArray> items;
    bool refuseWrites = false;
    // No secret service on the bus.
    bool missing = false;
    // Its items are there but cannot be read, written or removed without unlocking.
    bool locked = false;
    // There, but it answers nothing.
    bool silent = false;
    int lookups = 0;

    Lookup lookup(const QString &service) override
    {
        ++lookups;
        if (missing)
            return {.status = Lookup::Status::NoService};
        if (silent)
            return {.status = Lookup::Status::Silent};
        if (!items.contains(service))
            return {.status = Lookup::Status::NotFound};
        if (locked)
            return {.status = Lookup::Status::Locked};
        return {.status = Lookup::Status::Found, .secret = items.value(service)};
    }

    Written store(const QString &service, const QByteArray &secret) override
    {
        if (refuseWrites || missing || locked || silent)
            return Written::refused(-25308);
        items.insert(service, secret);
        return {};
    }

    void remove(const QString &service) override
    {
        if (!missing && !locked && !silent)
            items.remove(service);
    }

    std::shared_ptr<void> watchChanges(std::function<void()> changed) override
    {
        auto watch = std::make_shared<std::function<void()>>(std::move(changed));
        m_watches.push_back(watch);
        return watch;
    }

    // Unlocks and tells every watcher that is still kept, as the keyring announces it.
    void unlock()
    {
        locked = false;
        announce();
    }

    // Tells every watcher that is still kept that the store changed, whatever it holds now.
    void announce()
    {
        for (const std::weak_ptr<std::function<void()>> &watch : m_watches) {
            if (const auto changed = watch.lock())
                (*changed)();
        }
    }

private:
    std::vector<std::weak_ptr<std::function<void()>>> m_watches;
};

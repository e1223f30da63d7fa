#pragma once

#include "api/SecretBackend.h"

#include <QMap>

// A secret store in memory that can be told to refuse writes or fail lookups.
class FakeSecrets : public SecretBackend
{
public:
    QMap<QString, QByteArray> items;
    bool refuseWrites = false;
    bool failLookups = false;
    int lookups = 0;

    Lookup lookup(const QString &service) override
    {
        ++lookups;
        if (failLookups)
            return {.status = Lookup::Status::Failed};
        if (!items.contains(service))
            return {.status = Lookup::Status::NotFound};
        return {.status = Lookup::Status::Found, .secret = items.value(service)};
    }

    Written store(const QString &service, const QByteArray &secret) override
    {
        if (refuseWrites)
            return Written::refused(-25308);
        items.insert(service, secret);
        return {};
    }

    void remove(const QString &service) override { items.remove(service); }
};

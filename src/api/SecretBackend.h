#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Where session tokens are kept first: the desktop's secret store, one item per service
// name. TokenStore falls back to a private file when a write is refused.
class SecretBackend
{
public:
    struct Lookup
    {
        // Locked: an item exists, but its collection is locked and reading it would ask the
        // user to unlock it. Silent: a store is there but did not answer in time, or answered
        // with an error; its items may be there. NoService: there is no store to ask (no service on
        // the bus, or no bus).
        enum class Status { Found, NotFound, Locked, Silent, NoService };

        Status status = Status::NotFound;
        QByteArray secret;
    };

    // The outcome of a write; a refusal carries the store's own error code.
    struct Written
    {
        bool stored = true;
        int code = 0;

        static Written refused(int code) { return {false, code}; }
    };

    virtual ~SecretBackend() = default;

    virtual Lookup lookup(const QString &service) = 0;
    virtual Written store(const QString &service, const QByteArray &secret) = 0;
    // Removes every item of the service; a missing item is no failure.
    virtual void remove(const QString &service) = 0;
    // Calls `changed`, on a thread of the store's own, whenever the store announces that a
    // collection changed (was locked or unlocked, among others) or a store that was silent
    // answers again, until the handle is dropped; once dropped, no call is under way. A store
    // that announces nothing gives no handle.
    virtual std::shared_ptr<void> watchChanges(std::function<void()> changed)
    {
        (void)changed;
        return nullptr;
    }
};

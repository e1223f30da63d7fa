#pragma once

#include <QByteArray>
#include <QString>

// Where session tokens are kept first: the desktop's secret store, one item per service
// name. TokenStore falls back to a private file when a write is refused.
class SecretBackend
{
public:
    struct Lookup
    {
        enum class Status { Found, NotFound, Failed };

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
};

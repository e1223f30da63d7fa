#pragma once

#include "server/core/ServerClock.h"

#include <QHash>
#include <QHostAddress>

#include <mutex>
#include <optional>

// How often one address (an IPv6 address's /64) may do something: a bucket of perMinute
// turns that refills at perMinute a minute. Safe from any thread.
class AddressRate
{
public:
    AddressRate(int perMinute, ServerClock clock);

    // Takes a turn for the peer's address: nothing when it had one, else the whole seconds
    // until its next.
    std::optional<int> take(const QHostAddress &peer);

private:
    struct Bucket
    {
        double turns;
        qint64 atMs;
    };

    double refilled(const Bucket &bucket, qint64 nowMs) const;
    void forgetFullBuckets(qint64 nowMs);

    const int m_perMinute;
    ServerClock m_clock;
    std::mutex m_mutex;
    QHash<QHostAddress, Bucket> m_buckets;
};

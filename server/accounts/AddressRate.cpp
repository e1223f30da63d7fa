/*
 * Limits how often each network may act, using a token bucket per PeerNetwork::of(peer) kept in
 * memory under one mutex. take refills the bucket for the time since its last use, then spends one
 * turn or reports the wait. When the map is large, full buckets are dropped first.
 */
#include "server/accounts/AddressRate.h"

#include "server/core/PeerNetwork.h"

#include <cmath>

namespace {

constexpr double rateMinuteMs = 60'000;
// Buckets kept before the full ones, which say nothing, are let go.
constexpr qsizetype rateBucketsBeforeSweep = 4096;

} // namespace

AddressRate::AddressRate(int perMinute, ServerClock clock)
    : m_perMinute(perMinute)
    , m_clock(std::move(clock))
{}

std::optional<int> AddressRate::take(const QHostAddress &peer)
{
    const QHostAddress address = PeerNetwork::of(peer);
    const qint64 nowMs = m_clock().toMSecsSinceEpoch();
    std::lock_guard lock(m_mutex);
    if (m_buckets.size() >= rateBucketsBeforeSweep)
        forgetFullBuckets(nowMs);
    const auto found = m_buckets.constFind(address);
    // An address with no bucket starts full.
    Bucket bucket{found == m_buckets.cend() ? double(m_perMinute) : refilled(*found, nowMs), nowMs};
    if (bucket.turns < 1) {
        m_buckets.insert(address, bucket);
        // The refilled bucket is stored with the current time even on refusal. With perMinute 60
        // and 0.4 turns, (1 − 0.4) × 60000 / 60 / 1000 = 0.6, which rounds up to 1 second.
        return int(std::ceil((1 - bucket.turns) * rateMinuteMs / m_perMinute / 1000));
    }
    bucket.turns -= 1;
    m_buckets.insert(address, bucket);
    return std::nullopt;
}

double AddressRate::refilled(const Bucket &bucket, qint64 nowMs) const
{
    // A clock that went backwards earns nothing instead of draining the bucket.
    const double earned =
        double(std::max<qint64>(nowMs - bucket.atMs, 0)) * m_perMinute / rateMinuteMs;
    return std::min(double(m_perMinute), bucket.turns + earned);
}

void AddressRate::forgetFullBuckets(qint64 nowMs)
{
    m_buckets.removeIf([&](const QHash<QHostAddress, Bucket>::iterator &entry) {
        // A full bucket acts like a missing one, so dropping it changes no later answer.
        return refilled(entry.value(), nowMs) >= m_perMinute;
    });
}

/*
 * Keeps a FIFO line of waiting lookups and a hash of lookups holding slots, with per-account,
 * per-address and per-site counts that cover both. join and leave move those counts, and takeSlot
 * moves the line's front into a free slot. overdue, slowest and nextLook let the caller drop stale
 * waiters, pick a slot to reclaim and time its next check.
 */
#include "server/articles/FetchSlots.h"

#include <algorithm>

FetchSlots::FetchSlots(Limits limits)
    : m_limits(limits)
{}

namespace {

void change(QHash<QString, int> &counts, const QString &key, int by)
{
    // Counts that fall to zero are removed, so the hashes hold only keys with lookups in line or
    // in slots.
    const int now = counts.value(key) + by;
    if (now == 0)
        counts.remove(key);
    else
        counts.insert(key, now);
}

} // namespace

bool FetchSlots::join(Lookup lookup, const Asker &asker, Clock::time_point now)
{
    // A share counts its lookups in line and in slots together: with perAddress at 2, an address
    // with one lookup waiting and one fetching is refused.
    if (m_perAccount.value(asker.account) >= m_limits.perAccount ||
        m_perAddress.value(asker.address) >= m_limits.perAddress ||
        m_perSite.value(asker.site) >= m_limits.perSite)
        return false;
    count(asker, 1);
    m_line.emplace_back(lookup, Place{asker, now});
    return true;
}

std::optional<FetchSlots::Lookup> FetchSlots::takeSlot(Clock::time_point now)
{
    if (m_line.empty() || m_held.size() >= m_limits.total)
        return std::nullopt;
    auto [lookup, place] = std::move(m_line.front());
    m_line.pop_front();
    // Holding time restarts here, so a fetch's rate is measured from when it got its slot, not
    // from when it joined.
    place.since = now;
    m_held.insert(lookup, std::move(place));
    return lookup;
}

void FetchSlots::leave(Lookup lookup)
{
    if (const auto held = m_held.constFind(lookup); held != m_held.cend()) {
        count(held->asker, -1);
        m_held.erase(held);
        return;
    }
    const auto waiting = std::find_if(m_line.begin(), m_line.end(), [lookup](const auto &entry) {
        return entry.first == lookup;
    });
    // A lookup in neither place, such as one already gone, is ignored, so leaving twice does
    // nothing.
    if (waiting == m_line.end())
        return;
    count(waiting->second.asker, -1);
    m_line.erase(waiting);
}

QList<FetchSlots::Lookup> FetchSlots::overdue(Clock::time_point now)
{
    // The line is in the order of arrival, so the longest waits are at its front.
    QList<Lookup> overdue;
    while (!m_line.empty() && now - m_line.front().second.since >= m_limits.longestWait) {
        overdue.append(m_line.front().first);
        leave(m_line.front().first);
    }
    return overdue;
}

std::optional<FetchSlots::Lookup> FetchSlots::slowest(Clock::time_point now,
                                                      const Received &received) const
{
    if (!fullAndWanted())
        return std::nullopt;
    using Seconds = std::chrono::duration<double>;
    std::optional<Lookup> slowest;
    double slowestRate = 0;
    Clock::time_point slowestSince;
    for (auto held = m_held.cbegin(); held != m_held.cend(); ++held) {
        const Clock::duration age = now - held->since;
        if (age < m_limits.grace)
            continue;
        // The rate is bytes read over time held: 20000 bytes after 4 s is 5000 bytes a second,
        // under the default floor of 16384.
        const double rate = double(received(held.key())) / Seconds(age).count();
        if (rate >= double(m_limits.floorBytesPerSecond))
            continue;
        // Ties on rate go to the lookup that has held its slot the longest.
        if (!slowest || rate < slowestRate || (rate == slowestRate && held->since < slowestSince)) {
            slowest = held.key();
            slowestRate = rate;
            slowestSince = held->since;
        }
    }
    return slowest;
}

std::optional<FetchSlots::Clock::time_point> FetchSlots::nextLook(const Received &received) const
{
    if (m_line.empty())
        return std::nullopt;
    Clock::time_point next = m_line.front().second.since + m_limits.longestWait;
    if (!fullAndWanted())
        return next;
    using Seconds = std::chrono::duration<double>;
    for (auto held = m_held.cbegin(); held != m_held.cend(); ++held) {
        // What it has read keeps it above the floor until then, at the soonest.
        const auto covered = std::chrono::duration_cast<Clock::duration>(
            Seconds(double(received(held.key())) / double(m_limits.floorBytesPerSecond)));
        next = std::min(next, held->since + std::max(m_limits.grace, covered));
    }
    return next;
}

bool FetchSlots::fullAndWanted() const
{
    return !m_line.empty() && m_held.size() >= m_limits.total;
}

void FetchSlots::count(const Asker &asker, int by)
{
    change(m_perAccount, asker.account, by);
    change(m_perAddress, asker.address, by);
    change(m_perSite, asker.site, by);
}

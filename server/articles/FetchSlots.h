#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

// Who may fetch a page now. A fixed number of slots, shared per account, per address and per
// /48 (an IPv4 address stands alone), and a line of lookups waiting for one; a lookup counts
// against its shares while it waits as well. A slot is judged by its fetch's progress: once
// every slot is held and a lookup waits, the fetch furthest below the floor rate, past its
// grace time, gives its slot up, so that pages that send next to nothing cannot hold them.
class FetchSlots
{
public:
    using Clock = std::chrono::steady_clock;
    using Lookup = quint64;

    struct Limits
    {
        int total = 128; // 32 addresses take half of them (see HACKING.md)
        int perAccount = 2;
        int perAddress = 2;
        int perSite = 32; // a quarter of the slots
        // About a MiB a minute: a page ahead of it keeps its slot.
        qint64 floorBytesPerSecond = 16 * 1024;
        // Time to find the host, connect and hear the first bytes before a fetch is judged.
        Clock::duration grace = std::chrono::seconds(2);
        // Longer than the grace, so that a full set of young fetches has aged by then.
        Clock::duration longestWait = std::chrono::seconds(4);
    };

    struct Asker
    {
        QString account;
        QString address;
        QString site;
    };

    explicit FetchSlots(Limits limits);

    // A lookup gets in line, unless its account, address or /48 has all its shares already.
    bool join(Lookup lookup, const Asker &asker, Clock::time_point now);
    // The first lookup in line, when a slot is free: it holds the slot from now.
    std::optional<Lookup> takeSlot(Clock::time_point now);
    // A lookup gives up its place, in line or in a slot.
    void leave(Lookup lookup);
    // The lookups that waited longer than they may, taken out of line.
    QList<Lookup> overdue(Clock::time_point now);

    // With every slot held and a lookup in line: the fetch of the lowest rate below the floor
    // (the oldest of equals), given what each slot's fetch has read.
    using Received = std::function<qint64(Lookup)>;
    std::optional<Lookup> slowest(Clock::time_point now, const Received &received) const;
    // When something may change without a fetch ending: the first wait runs out, or, with
    // every slot held, a fetch could fall below the floor.
    std::optional<Clock::time_point> nextLook(const Received &received) const;

private:
    struct Place
    {
        Asker asker;
        Clock::time_point since;
    };

    bool fullAndWanted() const;
    void count(const Asker &asker, int by);

    Limits m_limits;
    std::deque<std::pair<Lookup, Place>> m_line;
    QHash<Lookup, Place> m_held;
    QHash<QString, int> m_perAccount;
    QHash<QString, int> m_perAddress;
    QHash<QString, int> m_perSite;
};

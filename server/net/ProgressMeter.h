#pragma once

#include <QtGlobal>

#include <chrono>
#include <deque>
#include <optional>

// How a connection's peer keeps up with what it owes: judged by what it moved (body bytes
// sent, answer bytes taken) over the grace time, against a floor rate, so that a peer
// trickling a byte now and then counts as stalled however recent its last byte. A peer is
// judged once it has had its grace since the meter last started. Used on one thread.
class ProgressMeter
{
public:
    using Clock = std::chrono::steady_clock;

    // floorBytes: what the peer must move over each grace time to keep its place.
    ProgressMeter(Clock::duration grace, qint64 floorBytes);

    // Judging starts afresh: the peer has its grace from now.
    void restart(Clock::time_point now);
    // The peer moved this many more bytes.
    void moved(Clock::time_point now, qint64 bytes);
    // How long the peer has moved nothing, once it has had its grace and moved less than the
    // floor over the last grace time; nothing while it keeps up. Bytes count from when they
    // are told; those told within an eighth of the grace of each other count from the last.
    std::optional<Clock::duration> stalledFor(Clock::time_point now);

private:
    struct Sample
    {
        Clock::time_point at;
        qint64 total = 0;
    };

    Clock::duration m_grace;
    qint64 m_floorBytes;
    Clock::time_point m_start;
    Clock::time_point m_lastMoved;
    qint64 m_total = 0;
    // What had moved by when, a few to a grace time, the oldest at or before its start.
    std::deque<Sample> m_samples;
};

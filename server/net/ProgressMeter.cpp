#include "server/net/ProgressMeter.h"

namespace {

// Samples kept to a grace time: enough to judge it, few whatever the peer's pace.
constexpr int samplesPerGrace = 8;

} // namespace

ProgressMeter::ProgressMeter(Clock::duration grace, qint64 floorBytes)
    : m_grace(grace)
    , m_floorBytes(floorBytes)
{}

void ProgressMeter::restart(Clock::time_point now)
{
    m_start = now;
    m_lastMoved = now;
    m_samples = {{now, m_total}};
}

void ProgressMeter::moved(Clock::time_point now, qint64 bytes)
{
    if (bytes <= 0)
        return;
    m_total += bytes;
    m_lastMoved = now;
    // The newest sample moves forward until it is a fraction of the grace past the one
    // before; then a new one starts.
    if (m_samples.size() >= 2 &&
        now - m_samples[m_samples.size() - 2].at < m_grace / samplesPerGrace)
        m_samples.back() = {now, m_total};
    else
        m_samples.push_back({now, m_total});
}

std::optional<ProgressMeter::Clock::duration> ProgressMeter::stalledFor(Clock::time_point now)
{
    if (now - m_start < m_grace)
        return std::nullopt;
    // The oldest sample kept is the last one at or before the grace time's start: what had
    // moved by then.
    while (m_samples.size() >= 2 && m_samples[1].at <= now - m_grace)
        m_samples.pop_front();
    if (m_total - m_samples.front().total >= m_floorBytes)
        return std::nullopt;
    return now - m_lastMoved;
}

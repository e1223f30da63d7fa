#pragma once

#include "skills/ExtractLimits.h"

#include <QString>

#include <atomic>

// What copies out of one unpacked archive may write, counted before each piece is written:
// one budget serves every skill installed from the archive, so a file that several skills
// hold counts once for each copy made of it. Copies may take from it on different threads.
class CopyBudget
{
public:
    explicit CopyBudget(const ExtractLimits &limits)
        : m_limits(limits)
    {}
    CopyBudget(const CopyBudget &) = delete;
    CopyBudget &operator=(const CopyBudget &) = delete;

    const ExtractLimits &limits() const { return m_limits; }

    // Takes `bytes` more of the file at `relative`, of which `fileSoFar` are taken already;
    // throws the limits' refusal when the file or the archive's copies would pass them.
    void take(qint64 fileSoFar, qint64 bytes, const QString &relative);

private:
    const ExtractLimits m_limits;
    std::atomic<qint64> m_total = 0;
};

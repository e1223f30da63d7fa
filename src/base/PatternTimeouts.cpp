/*
 * Collects each timed-out rule once, in first-seen order, and logs them together in one
 * comma-separated line.
 */
#include "base/PatternTimeouts.h"

#include "base/Log.h"

void PatternTimeouts::record(const QString &rule)
{
    if (!m_rules.contains(rule))
        m_rules.append(rule);
}

void PatternTimeouts::logOnce() const
{
    if (!m_rules.isEmpty())
        qCWarning(Log::classify, "pattern time-out in %s", qPrintable(m_rules.join(u", ")));
}

/*
 * Collects the names of timed-out rules, each once, and reports them together in one warning.
 */
#include "clips/PatternTimeouts.h"

Q_LOGGING_CATEGORY(lcClassify, "com.marrowfield.clip.classify")

void PatternTimeouts::record(const QString &rule)
{
    if (!m_rules.contains(rule))
        m_rules.append(rule);
}

void PatternTimeouts::logOnce() const
{
    if (!m_rules.isEmpty())
        qCWarning(lcClassify, "pattern time-out in %s", qPrintable(m_rules.join(u", ")));
}

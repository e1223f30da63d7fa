#pragma once

#include <QStringList>

// The rules whose patterns ran out of time while one copy was classified, so that
// the copy is logged once, naming them all.
class PatternTimeouts
{
public:
    void record(const QString &rule);
    const QStringList &rules() const { return m_rules; }

    // One warning line naming every rule that timed out; nothing when none did.
    void logOnce() const;

private:
    QStringList m_rules;
};

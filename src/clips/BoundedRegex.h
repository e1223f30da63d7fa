#pragma once

#include <QString>

#include <memory>
#include <string_view>

class PatternTimeouts;

// An ICU regular expression on UTF-16, compiled once, whose every search runs under a
// time limit. A search that runs out of time (or of backtracking memory) reports
// TimedOut and records the pattern's rule name, so that callers can fail safe.
class BoundedRegex
{
public:
    enum class Option { None, CaseInsensitive, MultiLine };
    enum class Outcome { NoMatch, Match, TimedOut };

    struct Found
    {
        Outcome outcome = Outcome::NoMatch;
        QString matched; // the whole first match
        QString group1;  // its first capture group, when the pattern has one
    };

    // The engine's time limit, in its own processing steps (about 0.1 ms each here), so
    // it does not depend on the machine's speed. Classifying a megabyte of prose or
    // source code takes a tenth of it with every pattern together.
    static constexpr int timeLimitSteps = 1000;

    // A pattern that fails to compile is a defect of the program: it aborts.
    // requiredText, when given, is a literal that every match contains: a subject
    // without it is answered NoMatch at once. It spares the patterns whose failing
    // searches grow with the square of the text.
    BoundedRegex(QString rule, std::u16string_view pattern, Option option = Option::None,
                 std::u16string_view requiredText = {});
    ~BoundedRegex();
    BoundedRegex(const BoundedRegex &) = delete;
    BoundedRegex &operator=(const BoundedRegex &) = delete;

    const QString &rule() const { return m_rule; }

    // Searches the whole subject for a match anywhere.
    Outcome search(const QString &subject, PatternTimeouts &timeouts) const;
    // The first match with its first capture group.
    Found firstMatch(const QString &subject, PatternTimeouts &timeouts) const;

private:
    Found run(const QString &subject, PatternTimeouts &timeouts, bool withGroups) const;

    QString m_rule;
    QString m_requiredText;
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

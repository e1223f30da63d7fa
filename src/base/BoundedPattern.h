#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

class PatternTimeouts;

// An ICU regular expression on UTF-16, compiled once and then safe to use from any thread,
// whose every search runs under a time limit. What a time-out means is up to the caller, and
// each way of searching fails safe for its use: detection and query parsing are told
// TimedOut (and the rule is recorded, so they can take the cautious answer); display texts
// keep what was found, or the subject unchanged, since a rough text must never stall a
// redraw.
class BoundedPattern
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

    struct Match
    {
        QString whole;
        QList<std::optional<QString>> groups; // group 1 first; absent when it took no part
        qsizetype start = 0;
        qsizetype end = 0;
    };

    // Which of the required texts of several patterns a subject holds, found in one reading
    // of it: for a long subject that the patterns search in turn.
    class Presence
    {
    public:
        Presence(QStringView subject, const QList<const BoundedPattern *> &patterns);
        // Whether the subject holds the text; nothing for a text not looked for.
        std::optional<bool> holds(const QString &text) const;

    private:
        QStringList m_sought;
        QList<bool> m_found;
    };

    // The engine's time limit, in its own processing steps (about 0.1 ms each here), so
    // it does not depend on the machine's speed. Classifying a megabyte of prose or
    // source code takes a tenth of it with every pattern together.
    static constexpr int timeLimitSteps = 1000;

    // A pattern that fails to compile is a defect of the program: it aborts.
    // requiredTexts, when given, are literals one of which every match contains (ignoring
    // case for a case-insensitive pattern): a subject without any is answered NoMatch at
    // once. They spare the patterns whose failing searches grow with the square of the text,
    // and those whose search tries every position of a long text.
    BoundedPattern(QString rule, std::u16string_view pattern, Option option = Option::None,
                   std::initializer_list<std::u16string_view> requiredTexts = {});
    ~BoundedPattern();
    BoundedPattern(const BoundedPattern &) = delete;
    BoundedPattern &operator=(const BoundedPattern &) = delete;

    const QString &rule() const { return m_rule; }

    // Searches the whole subject for a match anywhere.
    Outcome search(QStringView subject, PatternTimeouts &timeouts,
                   const Presence *presence = nullptr) const;
    // The first match with its first capture group.
    Found firstMatch(QStringView subject, PatternTimeouts &timeouts) const;

    // Every non-overlapping match, in order; a time-out ends the list where it came.
    QList<Match> matches(const QString &subject) const;
    // Replaces every match by the template, in which "$1" stands for group 1. Gives the
    // subject unchanged when the search runs out of time.
    QString replaceAll(const QString &subject, const QString &replacement) const;

private:
    struct Compiled;

    Found run(QStringView subject, PatternTimeouts &timeouts, bool withGroups,
              const Presence *presence = nullptr) const;
    // Whether the subject holds one of the required texts, or none is required.
    bool mayMatch(QStringView subject, const Presence *presence) const;

    QString m_rule;
    QStringList m_requiredTexts;
    Qt::CaseSensitivity m_requiredCase;
    std::unique_ptr<Compiled> m_compiled;
};

/*
 * Implements BoundedPattern over ICU's RegexPattern and RegexMatcher. Each search first asks
 * mayMatch whether the subject holds one of the required literals, using a Presence table when
 * given, a Horspool scan for case-sensitive literals, or a case-ignoring contains otherwise; only
 * then is a matcher made with timeLimitSteps set. Subjects reach ICU as aliases, not copies, so
 * they must outlive the matcher. A failed status makes search and firstMatch answer TimedOut and
 * record the rule, while matches keeps what it found and replaceAll gives the subject back.
 */
#include "base/BoundedPattern.h"

#include "base/PatternTimeouts.h"

#include <unicode/regex.h>

#include <algorithm>
#include <array>
#include <bitset>

namespace {

// An Option value outside the three cases gets no flags.
uint32_t flagsFor(BoundedPattern::Option option)
{
    switch (option) {
    case BoundedPattern::Option::None:
        return 0;
    case BoundedPattern::Option::CaseInsensitive:
        return UREGEX_CASE_INSENSITIVE;
    case BoundedPattern::Option::MultiLine:
        return UREGEX_MULTILINE;
    }
    return 0;
}

// A read-only alias: the text is not copied.
icu::UnicodeString alias(QStringView text)
{
    // The false argument means the text is not taken as null-terminated; the alias is valid only
    // while the viewed text lives.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t *>(text.utf16()),
                              int32_t(text.size()));
}

// Horspool's search: most units of a long subject are skipped unread. The skips are kept by
// a unit's low byte, which only ever shortens one.
bool holdsLiteral(QStringView subject, QStringView literal)
{
    const qsizetype length = literal.size();
    if (length == 0)
        return true;
    std::array<qsizetype, 256> skip;
    skip.fill(length);
    // For "abc": skip of 'a' is 2, of 'b' is 1, every other byte 3; the last unit keeps the full
    // length unless it also appears earlier.
    for (qsizetype i = 0; i + 1 < length; ++i)
        skip[literal[i].unicode() & 0xff] = length - 1 - i;
    const char16_t last = literal.back().unicode();
    // Only where the last unit agrees is the whole window compared; two units sharing a low byte
    // keep the later, smaller skip, so no shift can pass a match.
    for (qsizetype at = length - 1; at < subject.size(); at += skip[subject[at].unicode() & 0xff]) {
        if (subject[at].unicode() == last && subject.sliced(at - length + 1, length) == literal)
            return true;
    }
    return false;
}

QString toQString(const icu::UnicodeString &text)
{
    // Copies the ICU buffer into a new QString.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

struct BoundedPattern::Compiled
{
    std::unique_ptr<icu::RegexPattern> pattern;

    // A matcher over the subject with the time limit set, or none.
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString &input,
                                               UErrorCode &status) const
    {
        // Any failure, in making the matcher or setting its limit, yields null with status set,
        // which every caller treats as a failed search.
        std::unique_ptr<icu::RegexMatcher> made(pattern->matcher(input, status));
        if (U_SUCCESS(status))
            made->setTimeLimit(timeLimitSteps, status);
        if (U_FAILURE(status))
            made.reset();
        return made;
    }
};

BoundedPattern::BoundedPattern(QString rule, std::u16string_view pattern, Option option,
                               std::initializer_list<std::u16string_view> requiredTexts)
    : m_rule(std::move(rule))
    , m_requiredCase(Qt::CaseSensitive)
    , m_compiled(std::make_unique<Compiled>())
{
    // Every required text is kept; one letter-bearing literal under CaseInsensitive makes all of
    // them compared ignoring case.
    for (const std::u16string_view text : requiredTexts) {
        m_requiredTexts.append(QString::fromUtf16(text.data(), qsizetype(text.size())));
        // Case matters to the search only for a literal with letters.
        if (option == Option::CaseInsensitive &&
            std::any_of(text.begin(), text.end(), [](char16_t c) { return QChar::isLetter(c); }))
            m_requiredCase = Qt::CaseInsensitive;
    }
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source(false, pattern.data(), int32_t(pattern.size()));
    m_compiled->pattern.reset(
        icu::RegexPattern::compile(source, flagsFor(option), parseError, status));
    // A bad pattern aborts at construction, so every later search can assume m_compiled->pattern
    // is set.
    if (U_FAILURE(status)) {
        qFatal("pattern %s does not compile: %s at offset %d", qPrintable(m_rule),
               u_errorName(status), parseError.offset);
    }
}

BoundedPattern::~BoundedPattern() = default;

BoundedPattern::Presence::Presence(QStringView subject,
                                   const QList<const BoundedPattern *> &patterns)
{
    for (const BoundedPattern *pattern : patterns) {
        // The table compares exact units, so patterns whose literals ignore case are left to
        // mayMatch's own contains.
        if (pattern->m_requiredCase != Qt::CaseSensitive)
            continue;
        for (const QString &text : pattern->m_requiredTexts) {
            // Texts under two units cannot be keyed by a unit pair, and duplicates are looked for
            // once; holds() gives nothing for the short ones, so mayMatch scans for them itself.
            if (text.size() >= 2 && !m_sought.contains(text))
                m_sought.append(text);
        }
    }
    m_found.fill(false, m_sought.size());
    // Each position is looked up by its first two units in a small table of the texts' starts,
    // and compared only where one may start.
    constexpr std::size_t starts = 4096;
    const auto startOf = [](char16_t first, char16_t second) {
        // For "ht": 104 * 31 = 3224, xor 116 gives 3308, which is its slot; a collision costs only
        // extra comparisons, never a missed text.
        return (std::size_t(first) * 31 ^ std::size_t(second)) % starts;
    };
    std::bitset<starts> mayStart;
    for (const QString &text : m_sought)
        mayStart.set(startOf(text[0].unicode(), text[1].unicode()));
    qsizetype left = m_sought.size();
    const char16_t *units = subject.utf16();
    // The scan stops as soon as every sought text has been found.
    for (qsizetype at = 0; left > 0 && at + 1 < subject.size(); ++at) {
        if (!mayStart.test(startOf(units[at], units[at + 1])))
            continue;
        const QStringView rest = subject.sliced(at);
        for (qsizetype index = 0; index < m_sought.size(); ++index) {
            // Several texts may start at one position, so each unfound one is tried there.
            if (!m_found[index] && rest.startsWith(m_sought[index])) {
                m_found[index] = true;
                --left;
            }
        }
    }
}

std::optional<bool> BoundedPattern::Presence::holds(const QString &text) const
{
    const qsizetype index = m_sought.indexOf(text);
    return index < 0 ? std::nullopt : std::optional(m_found[index]);
}

bool BoundedPattern::mayMatch(QStringView subject, const Presence *presence) const
{
    return m_requiredTexts.isEmpty() ||
           std::any_of(m_requiredTexts.begin(), m_requiredTexts.end(), [&](const QString &text) {
               // Under ignored case neither Presence nor the Horspool scan applies, since both
               // compare exact units.
               if (m_requiredCase != Qt::CaseSensitive)
                   return subject.contains(text, m_requiredCase);
               // A Presence answer is used when it covers the text; otherwise the subject is
               // scanned for it.
               const std::optional<bool> found = presence ? presence->holds(text) : std::nullopt;
               return found ? *found : holdsLiteral(subject, text);
           });
}

BoundedPattern::Outcome BoundedPattern::search(QStringView subject, PatternTimeouts &timeouts,
                                               const Presence *presence) const
{
    return run(subject, timeouts, false, presence).outcome;
}

BoundedPattern::Found BoundedPattern::firstMatch(QStringView subject,
                                                 PatternTimeouts &timeouts) const
{
    return run(subject, timeouts, true);
}

BoundedPattern::Found BoundedPattern::run(QStringView subject, PatternTimeouts &timeouts,
                                          bool withGroups, const Presence *presence) const
{
    // A subject with none of the required texts is NoMatch without touching the engine.
    if (!mayMatch(subject, presence))
        return {};
    const icu::UnicodeString input = alias(subject);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher = m_compiled->matcher(input, status);
    const bool found = matcher && matcher->find(status);
    // Any failure here, including one in making the matcher, counts as a time-out and is recorded
    // under the rule.
    if (U_FAILURE(status)) {
        timeouts.record(m_rule);
        return {Outcome::TimedOut, {}, {}};
    }
    if (!found)
        return {};
    if (!withGroups)
        return {Outcome::Match, {}, {}};

    // Group 0 is the whole match.
    Found result{Outcome::Match, toQString(matcher->group(status)), {}};
    if (matcher->groupCount() >= 1)
        result.group1 = toQString(matcher->group(1, status));
    return result;
}

QList<BoundedPattern::Match> BoundedPattern::matches(const QString &subject) const
{
    if (!mayMatch(subject, nullptr))
        return {};
    const icu::UnicodeString input = alias(subject);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher = m_compiled->matcher(input, status);
    QList<Match> found;
    // The loop ends at the first failed status, keeping every match found before it.
    while (matcher && U_SUCCESS(status) && matcher->find(status)) {
        Match match;
        match.start = matcher->start(status);
        match.end = matcher->end(status);
        match.whole = subject.mid(match.start, match.end - match.start);
        for (int32_t group = 1; group <= matcher->groupCount(); ++group) {
            const int32_t start = matcher->start(group, status);
            // A start of -1 means the group took no part in this match.
            if (start < 0)
                match.groups.append(std::nullopt);
            else
                match.groups.append(subject.mid(start, matcher->end(group, status) - start));
        }
        // A match whose positions failed to read is not added.
        if (U_SUCCESS(status))
            found.append(match);
    }
    return found;
}

QString BoundedPattern::replaceAll(const QString &subject, const QString &replacement) const
{
    if (!mayMatch(subject, nullptr))
        return subject;
    const icu::UnicodeString input = alias(subject);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher = m_compiled->matcher(input, status);
    if (!matcher)
        return subject;
    // ICU's own replaceAll searches without a status and so takes a time-out for the end
    // of the matches, giving a half-replaced text; each search here reports it.
    const icu::UnicodeString pattern = alias(replacement);
    icu::UnicodeString replaced;
    // appendReplacement copies the text between matches and expands "$1" in the template.
    while (matcher->find(status) && U_SUCCESS(status))
        matcher->appendReplacement(replaced, pattern, status);
    matcher->appendTail(replaced);
    // On a failed status the partly replaced text is thrown away and the subject given back
    // unchanged.
    return U_SUCCESS(status) ? toQString(replaced) : subject;
}

#include "base/BoundedPattern.h"

#include "base/PatternTimeouts.h"

#include <unicode/regex.h>

#include <algorithm>
#include <array>

namespace {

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
    for (qsizetype i = 0; i + 1 < length; ++i)
        skip[literal[i].unicode() & 0xff] = length - 1 - i;
    const char16_t last = literal.back().unicode();
    for (qsizetype at = length - 1; at < subject.size(); at += skip[subject[at].unicode() & 0xff]) {
        if (subject[at].unicode() == last && subject.sliced(at - length + 1, length) == literal)
            return true;
    }
    return false;
}

QString toQString(const icu::UnicodeString &text)
{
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
    if (U_FAILURE(status)) {
        qFatal("pattern %s does not compile: %s at offset %d", qPrintable(m_rule),
               u_errorName(status), parseError.offset);
    }
}

BoundedPattern::~BoundedPattern() = default;

bool BoundedPattern::mayMatch(QStringView subject) const
{
    return m_requiredTexts.isEmpty() ||
           std::any_of(m_requiredTexts.begin(), m_requiredTexts.end(), [&](const QString &text) {
               return m_requiredCase == Qt::CaseSensitive ? holdsLiteral(subject, text)
                                                          : subject.contains(text, m_requiredCase);
           });
}

BoundedPattern::Outcome BoundedPattern::search(QStringView subject, PatternTimeouts &timeouts) const
{
    return run(subject, timeouts, false).outcome;
}

BoundedPattern::Found BoundedPattern::firstMatch(QStringView subject,
                                                 PatternTimeouts &timeouts) const
{
    return run(subject, timeouts, true);
}

BoundedPattern::Found BoundedPattern::run(QStringView subject, PatternTimeouts &timeouts,
                                          bool withGroups) const
{
    if (!mayMatch(subject))
        return {};
    const icu::UnicodeString input = alias(subject);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher = m_compiled->matcher(input, status);
    const bool found = matcher && matcher->find(status);
    if (U_FAILURE(status)) {
        timeouts.record(m_rule);
        return {Outcome::TimedOut, {}, {}};
    }
    if (!found)
        return {};
    if (!withGroups)
        return {Outcome::Match, {}, {}};

    Found result{Outcome::Match, toQString(matcher->group(status)), {}};
    if (matcher->groupCount() >= 1)
        result.group1 = toQString(matcher->group(1, status));
    return result;
}

QList<BoundedPattern::Match> BoundedPattern::matches(const QString &subject) const
{
    if (!mayMatch(subject))
        return {};
    const icu::UnicodeString input = alias(subject);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher = m_compiled->matcher(input, status);
    QList<Match> found;
    while (matcher && U_SUCCESS(status) && matcher->find(status)) {
        Match match;
        match.start = matcher->start(status);
        match.end = matcher->end(status);
        match.whole = subject.mid(match.start, match.end - match.start);
        for (int32_t group = 1; group <= matcher->groupCount(); ++group) {
            const int32_t start = matcher->start(group, status);
            if (start < 0)
                match.groups.append(std::nullopt);
            else
                match.groups.append(subject.mid(start, matcher->end(group, status) - start));
        }
        if (U_SUCCESS(status))
            found.append(match);
    }
    return found;
}

QString BoundedPattern::replaceAll(const QString &subject, const QString &replacement) const
{
    if (!mayMatch(subject))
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
    while (matcher->find(status) && U_SUCCESS(status))
        matcher->appendReplacement(replaced, pattern, status);
    matcher->appendTail(replaced);
    return U_SUCCESS(status) ? toQString(replaced) : subject;
}

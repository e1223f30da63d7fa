#include "base/BoundedPattern.h"

#include "base/PatternTimeouts.h"

#include <unicode/regex.h>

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
icu::UnicodeString alias(const QString &text)
{
    return icu::UnicodeString(false, reinterpret_cast<const char16_t *>(text.utf16()),
                              int32_t(text.size()));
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
                               std::u16string_view requiredText)
    : m_rule(std::move(rule))
    , m_requiredText(QString::fromUtf16(requiredText.data(), qsizetype(requiredText.size())))
    , m_compiled(std::make_unique<Compiled>())
{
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

BoundedPattern::Outcome BoundedPattern::search(const QString &subject,
                                               PatternTimeouts &timeouts) const
{
    return run(subject, timeouts, false).outcome;
}

BoundedPattern::Found BoundedPattern::firstMatch(const QString &subject,
                                                 PatternTimeouts &timeouts) const
{
    return run(subject, timeouts, true);
}

BoundedPattern::Found BoundedPattern::run(const QString &subject, PatternTimeouts &timeouts,
                                          bool withGroups) const
{
    if (!m_requiredText.isEmpty() && !subject.contains(m_requiredText))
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
    if (!m_requiredText.isEmpty() && !subject.contains(m_requiredText))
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
    if (!m_requiredText.isEmpty() && !subject.contains(m_requiredText))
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

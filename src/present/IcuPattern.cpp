/*
 * Wraps an ICU RegexPattern behind an opaque struct, so the header needs no ICU include. The
 * pattern compiles once in the constructor. Each search builds its own RegexMatcher over a
 * read-only alias of the subject, so calls share only the compiled pattern. Both searches run
 * under the same step limit.
 */
#include "present/IcuPattern.h"

#include "clips/BoundedRegex.h"

#include <unicode/regex.h>

namespace {

icu::UnicodeString alias(const QString &text)
{
    // A read-only alias over the QString's buffer, with no copy: it is valid only while text lives
    // unchanged.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t *>(text.utf16()),
                              int32_t(text.size()));
}

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

struct IcuPattern::Compiled
{
    std::unique_ptr<icu::RegexPattern> pattern;
};

IcuPattern::IcuPattern(std::u16string_view pattern)
{
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    m_compiled = std::make_unique<Compiled>();
    m_compiled->pattern.reset(icu::RegexPattern::compile(
        icu::UnicodeString(false, pattern.data(), int32_t(pattern.size())), 0, parseError, status));
    if (U_FAILURE(status))
        qFatal("display pattern does not compile: %s at offset %d", u_errorName(status),
               parseError.offset);
}

IcuPattern::~IcuPattern() = default;

QList<IcuPattern::Match> IcuPattern::matches(const QString &subject) const
{
    const icu::UnicodeString input = alias(subject);
    UErrorCode status = U_ZERO_ERROR;
    // The matcher reads input, which aliases subject; both live until the function returns.
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_FAILURE(status))
        return {};
    matcher->setTimeLimit(BoundedRegex::timeLimitSteps, status);
    QList<Match> found;
    // Running out of time sets a failed status, which ends the loop and keeps the earlier matches.
    while (U_SUCCESS(status) && matcher->find(status)) {
        Match match;
        match.start = matcher->start(status);
        match.end = matcher->end(status);
        match.whole = subject.mid(match.start, match.end - match.start);
        for (int32_t group = 1; group <= matcher->groupCount(); ++group) {
            const int32_t start = matcher->start(group, status);
            // A negative start means the group took no part in this match.
            if (start < 0)
                match.groups.append(std::nullopt);
            else
                match.groups.append(subject.mid(start, matcher->end(group, status) - start));
        }
        // A match during which a call failed is dropped rather than kept half-filled.
        if (U_SUCCESS(status))
            found.append(match);
    }
    return found;
}

QString IcuPattern::replaceAll(const QString &subject, const QString &replacement) const
{
    const icu::UnicodeString input = alias(subject);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_SUCCESS(status))
        matcher->setTimeLimit(BoundedRegex::timeLimitSteps, status);
    if (U_FAILURE(status))
        return subject;
    const icu::UnicodeString replaced = matcher->replaceAll(alias(replacement), status);
    // On any failure the whole subject comes back unchanged rather than partly replaced.
    return U_SUCCESS(status) ? toQString(replaced) : subject;
}

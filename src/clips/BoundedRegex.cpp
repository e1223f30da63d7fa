/*
 * Compiles the ICU pattern once, in the constructor, and sends every search through run(). run()
 * first turns away any subject that lacks the required literal, then builds a new matcher over a
 * read-only alias of the subject's UTF-16 buffer and gives it the step limit. A failure at any
 * stage, including an exceeded limit, is recorded under the rule name and reported as TimedOut.
 * Otherwise the caller gets just the outcome, or with firstMatch the matched text and first group
 * as well.
 */
#include "clips/BoundedRegex.h"

#include "clips/PatternTimeouts.h"

#include <unicode/regex.h>

namespace {

// An option outside the switch gets no flags.
uint32_t flagsFor(BoundedRegex::Option option)
{
    switch (option) {
    case BoundedRegex::Option::None:
        return 0;
    case BoundedRegex::Option::CaseInsensitive:
        return UREGEX_CASE_INSENSITIVE;
    case BoundedRegex::Option::MultiLine:
        return UREGEX_MULTILINE;
    }
    return 0;
}

QString toQString(const icu::UnicodeString &text)
{
    // QChar and ICU's char16_t units are both 16-bit, so the buffer is read as is; this QString
    // constructor copies the data, so the result outlives the matcher.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

struct BoundedRegex::Compiled
{
    std::unique_ptr<icu::RegexPattern> pattern;
};

BoundedRegex::BoundedRegex(QString rule, std::u16string_view pattern, Option option,
                           std::u16string_view requiredText)
    : m_rule(std::move(rule))
    , m_requiredText(QString::fromUtf16(requiredText.data(), qsizetype(requiredText.size())))
{
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source(false, pattern.data(), int32_t(pattern.size()));
    m_compiled = std::make_unique<Compiled>();
    m_compiled->pattern.reset(
        icu::RegexPattern::compile(source, flagsFor(option), parseError, status));
    // Reports the rule name, ICU's error name and the offset in the pattern where parsing stopped.
    if (U_FAILURE(status)) {
        qFatal("pattern %s does not compile: %s at offset %d", qPrintable(m_rule),
               u_errorName(status), parseError.offset);
    }
}

// Defined here, where Compiled is complete, since unique_ptr needs the full type to destroy it.
BoundedRegex::~BoundedRegex() = default;

BoundedRegex::Outcome BoundedRegex::search(const QString &subject, PatternTimeouts &timeouts) const
{
    return run(subject, timeouts, false).outcome;
}

BoundedRegex::Found BoundedRegex::firstMatch(const QString &subject,
                                             PatternTimeouts &timeouts) const
{
    return run(subject, timeouts, true);
}

BoundedRegex::Found BoundedRegex::run(const QString &subject, PatternTimeouts &timeouts,
                                      bool withGroups) const
{
    // For example, with required text "://" a subject without it is answered NoMatch before any
    // matcher is built.
    if (!m_requiredText.isEmpty() && !subject.contains(m_requiredText))
        return {};
    // A read-only alias: the subject is not copied.
    const icu::UnicodeString input(false, reinterpret_cast<const char16_t *>(subject.utf16()),
                                   int32_t(subject.size()));
    UErrorCode status = U_ZERO_ERROR;
    // A fresh matcher on each call, so this const object keeps no matching state between searches.
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_SUCCESS(status))
        matcher->setTimeLimit(timeLimitSteps, status);
    // find() runs only when setup succeeded; a failure in any of the three steps lands in the
    // TimedOut branch.
    const bool found = U_SUCCESS(status) && matcher->find(status);
    if (U_FAILURE(status)) {
        timeouts.record(m_rule);
        return {Outcome::TimedOut, {}, {}};
    }
    if (!found)
        return {};
    if (!withGroups)
        return {Outcome::Match, {}, {}};

    // group() without an index is the whole match.
    Found result{Outcome::Match, toQString(matcher->group(status)), {}};
    if (matcher->groupCount() >= 1)
        result.group1 = toQString(matcher->group(1, status));
    return result;
}

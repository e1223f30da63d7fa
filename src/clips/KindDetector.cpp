#include "clips/KindDetector.h"

#include "base/BoundedPattern.h"
#include "base/PatternTimeouts.h"
#include "base/TextTrim.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <array>

namespace {

using Option = BoundedPattern::Option;

// Patterns that start a line with optional white space match it as [\t\p{Zs}]*, which is
// \s without the line terminators. They match the same texts: where the white space
// would cross a line break, the same match starts at the last line start. But a run of
// blank lines no longer costs a search the square of its length.
struct KindPatterns
{
    BoundedPattern url{QStringLiteral("kind.url"), uR"(^(https?://)[^\s]+$)",
                       Option::CaseInsensitive};
    BoundedPattern email{QStringLiteral("kind.email"), uR"(^[^\s@]+@[^\s@]+\.[a-z]{2,}$)",
                         Option::CaseInsensitive};
    BoundedPattern color{
        QStringLiteral("kind.color"),
        uR"(^(#([0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})|rgba?\([\d\s.,%]+\)|hsla?\([\d\s.,%deg]+\)|oklch\([\d\s.%/]+\))$)",
        Option::CaseInsensitive};
    BoundedPattern number{QStringLiteral("kind.number"), uR"(^[-+]?[\d,]*\.?\d+%?$)"};
    BoundedPattern phone{QStringLiteral("kind.phone"), uR"(^\+?[\d\s\-().]{7,20}$)"};
    BoundedPattern command{
        QStringLiteral("kind.command"),
        uR"(^(\$\s+)?(sudo\s+)?(npm|npx|pnpm|yarn|bun|bunx|brew|git|curl|wget|docker|kubectl|pip|pip3|python3?|node|cargo|go|make|cd|ls|mkdir|rm|cp|mv|chmod|ssh|scp|wrangler|claude|gh|swift|xcodebuild|xcrun)\s)"};
    std::array<BoundedPattern, 4> codeHints{{
        {QStringLiteral("kind.code.lineEnd"), uR"([{};]\s*$)", Option::MultiLine},
        {QStringLiteral("kind.code.keyword"),
         uR"(^[\t\p{Zs}]*(import|export|const|let|var|function|class|def|return|if|for|while|struct|enum|func|fn|pub|package|#include|using)\b)",
         Option::MultiLine},
        {QStringLiteral("kind.code.operator"), uR"(=>|::|->|!==|===|\+\+|&&|\|\|)"},
        {QStringLiteral("kind.code.tag"),
         uR"(^[\t\p{Zs}]*</?[a-z][\w-]*[^>]*>\s*$)",
         Option::MultiLine,
         {u">"}},
    }};
    std::array<BoundedPattern, 5> markdownHints{{
        {QStringLiteral("kind.markdown.heading"), uR"(^#{1,6}\s)", Option::MultiLine},
        {QStringLiteral("kind.markdown.bullet"), uR"(^[\t\p{Zs}]*[-*]\s+\S)", Option::MultiLine},
        {QStringLiteral("kind.markdown.link"), uR"(\[[^\]]+\]\([^)]+\))", Option::None, {u"]("}},
        {QStringLiteral("kind.markdown.fence"), u"^```", Option::MultiLine},
        {QStringLiteral("kind.markdown.quote"), uR"(^>\s)", Option::MultiLine},
    }};
    BoundedPattern cjk{QStringLiteral("kind.cjk"), uR"([\x{4e00}-\x{9fff}])"};
    BoundedPattern sentenceEnd{QStringLiteral("kind.sentenceEnd"), uR"([.!?。！？]\s*$)"};
};

const KindPatterns &kindPatterns()
{
    static const KindPatterns shared;
    return shared;
}

// The code and Markdown hints of a long text are looked for in its first lines, up to this
// many units: over megabytes their searches would take a second, or run out of time and
// decide by where they stopped.
constexpr qsizetype hintedUnits = 1'000'000;

bool matches(const BoundedPattern &pattern, QStringView subject, PatternTimeouts &timeouts)
{
    return pattern.search(subject, timeouts) == BoundedPattern::Outcome::Match;
}

template<std::size_t N>
int matchingHints(const std::array<BoundedPattern, N> &hints, QStringView subject,
                  PatternTimeouts &timeouts)
{
    int count = 0;
    for (const BoundedPattern &hint : hints)
        count += matches(hint, subject, timeouts) ? 1 : 0;
    return count;
}

int countNumberCharacters(QStringView subject)
{
    const QList<uint> codePoints = subject.toUcs4();
    return int(std::count_if(codePoints.begin(), codePoints.end(),
                             [](uint c) { return QChar::isNumber(c); }));
}

std::optional<ClipKind> singleLineKind(QStringView subject, PatternTimeouts &timeouts)
{
    const KindPatterns &all = kindPatterns();
    if (matches(all.url, subject, timeouts))
        return ClipKind::Url;
    if (matches(all.email, subject, timeouts))
        return ClipKind::Email;
    if (matches(all.color, subject, timeouts))
        return ClipKind::Color;
    if (matches(all.number, subject, timeouts))
        return ClipKind::Number;
    if (matches(all.phone, subject, timeouts) && countNumberCharacters(subject) > 6)
        return ClipKind::Phone;
    return std::nullopt;
}

bool isJson(QStringView subject)
{
    const bool bracketed =
        (subject.startsWith(QLatin1Char('{')) && subject.endsWith(QLatin1Char('}'))) ||
        (subject.startsWith(QLatin1Char('[')) && subject.endsWith(QLatin1Char(']')));
    if (!bracketed)
        return false;
    QJsonParseError error{};
    QJsonDocument::fromJson(subject.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

bool isCommand(QStringView subject, PatternTimeouts &timeouts)
{
    constexpr qsizetype maxLines = 5;
    // Only as many line breaks are counted as it takes to know.
    const qsizetype firstEnd = subject.indexOf(u'\n');
    qsizetype breaks = 0;
    for (qsizetype at = firstEnd; at >= 0 && breaks < maxLines; at = subject.indexOf(u'\n', at + 1))
        ++breaks;
    if (breaks + 1 > maxLines)
        return false;
    return matches(kindPatterns().command, firstEnd < 0 ? subject : subject.first(firstEnd),
                   timeouts);
}

// The subject, or the whole lines of its first hintedUnits.
QStringView hinted(QStringView subject)
{
    if (subject.size() <= hintedUnits)
        return subject;
    const qsizetype lastBreak = subject.first(hintedUnits).lastIndexOf(u'\n');
    return subject.first(lastBreak > 0 ? lastBreak : hintedUnits);
}

} // namespace

namespace KindDetector {

ClipKind detect(const QString &text, PatternTimeouts &timeouts)
{
    const QStringView subject = trimmedView(text);
    if (subject.isEmpty())
        return ClipKind::Text;

    if (!subject.contains(QLatin1Char('\n'))) {
        if (const auto kind = singleLineKind(subject, timeouts))
            return *kind;
    }
    if (isJson(subject))
        return ClipKind::Json;
    if (isCommand(subject, timeouts))
        return ClipKind::Command;

    const KindPatterns &all = kindPatterns();
    const QStringView lines = hinted(subject);
    const int codeHints = matchingHints(all.codeHints, lines, timeouts);
    if (codeHints >= 2)
        return ClipKind::Code;
    if (matchingHints(all.markdownHints, lines, timeouts) >= 2)
        return ClipKind::Markdown;
    if (codeHints == 1) {
        const bool prose =
            matches(all.cjk, subject, timeouts) || matches(all.sentenceEnd, subject, timeouts);
        return prose ? ClipKind::Text : ClipKind::Code;
    }
    return ClipKind::Text;
}

ClipKind detect(const QString &text)
{
    PatternTimeouts timeouts;
    const ClipKind kind = detect(text, timeouts);
    timeouts.logOnce();
    return kind;
}

} // namespace KindDetector

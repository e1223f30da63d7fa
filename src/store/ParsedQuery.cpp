#include "store/ParsedQuery.h"

#include "base/BoundedPattern.h"
#include "base/Log.h"
#include "base/PatternTimeouts.h"
#include "base/TextLength.h"
#include "store/CollectionNames.h"

#include <QStringList>

#include <unicode/unistr.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;
using Period = ParsedQuery::Period;

namespace {

// Every scalar above U+FFFF is stored as surrogates, which lie above U+2FFF too.
bool isChinesePhrase(const QString &phrase)
{
    return std::any_of(phrase.cbegin(), phrase.cend(),
                       [](QChar unit) { return unit.unicode() > 0x2FFF; });
}

// A backslash makes any ASCII character other than a letter or digit literal.
QString escapedPattern(const QString &phrase)
{
    QString escaped;
    for (const QChar unit : phrase) {
        if (unit.unicode() < 0x80 && !unit.isLetterOrNumber())
            escaped += u'\\';
        escaped += unit;
    }
    return escaped;
}

// The pattern captures everything before the phrase, because a match reports its text but
// not its position: the capture's length is where the phrase starts. The lazy capture
// makes that the leftmost occurrence.
QString periodPattern(const QString &phrase)
{
    QString core = escapedPattern(phrase);
    if (!isChinesePhrase(phrase))
        core = uR"((?<![\p{L}\p{N}]))"_s + core + uR"((?![\p{L}\p{N}]))"_s;
    return uR"(\A([\s\S]*?))"_s + core;
}

// Full case folding, as the patterns' case-insensitive matching uses: a text that names a
// phrase in any case holds the folded phrase once folded itself.
QString fullyFolded(const QString &text)
{
    icu::UnicodeString folded(false, reinterpret_cast<const char16_t *>(text.utf16()),
                              int32_t(text.size()));
    folded.foldCase();
    return QString(reinterpret_cast<const QChar *>(folded.getBuffer()), folded.length());
}

// A phrase's pattern, compiled the first time a text could name the phrase: most searches
// name no period, and compiling every pattern at once held up the first search of a run.
class PeriodPattern
{
public:
    PeriodPattern(const QString &phrase, Period period)
        : m_phrase(phrase)
        , m_foldedPhrase(fullyFolded(phrase))
        , m_period(period)
    {}

    const Period &period() const { return m_period; }
    bool mayOccurIn(const QString &foldedText) const { return foldedText.contains(m_foldedPhrase); }

    const BoundedPattern &regex() const
    {
        std::call_once(m_compiled, [this] {
            m_regex = std::make_unique<BoundedPattern>(u"period."_s + m_phrase,
                                                       periodPattern(m_phrase).toStdU16String(),
                                                       BoundedPattern::Option::CaseInsensitive);
        });
        return *m_regex;
    }

private:
    QString m_phrase;
    QString m_foldedPhrase;
    Period m_period;
    mutable std::once_flag m_compiled;
    mutable std::unique_ptr<BoundedPattern> m_regex;
};

const std::deque<PeriodPattern> &periodPatterns()
{
    static const std::deque<PeriodPattern> patterns = [] {
        std::deque<PeriodPattern> built;
        for (const auto &[phrase, period] : Period::phrases())
            built.emplace_back(phrase, period);
        return built;
    }();
    return patterns;
}

QStringList splitAtWhiteSpace(const QString &text)
{
    // White space lies in the Basic Multilingual Plane, so no surrogate separates words.
    QStringList words;
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace())
            continue;
        if (i > wordStart)
            words.append(text.mid(wordStart, i - wordStart));
        wordStart = i + 1;
    }
    return words;
}

enum class QueryKey { Kind, Shelf, From, Tag };

std::optional<QueryKey> queryKeyNamed(const QString &key)
{
    static const QHash<QString, QueryKey> keys{
        {u"type"_s, QueryKey::Kind},   {u"kind"_s, QueryKey::Kind},  {u"类型"_s, QueryKey::Kind},
        {u"shelf"_s, QueryKey::Shelf}, {u"书架"_s, QueryKey::Shelf}, {u"in"_s, QueryKey::Shelf},
        {u"from"_s, QueryKey::From},   {u"来自"_s, QueryKey::From},  {u"来源"_s, QueryKey::From},
        {u"tag"_s, QueryKey::Tag},     {u"标签"_s, QueryKey::Tag},
    };
    if (const auto found = keys.constFind(key); found != keys.constEnd())
        return *found;
    return std::nullopt;
}

// Takes a key:value word into the parsed query; false when it is a free word.
bool takeKeyWord(ParsedQuery &parsed, const QString &word)
{
    const auto colon = std::find_if(word.cbegin(), word.cend(),
                                    [](QChar unit) { return unit == u':' || unit == u'：'; });
    if (colon == word.cend())
        return false;
    const qsizetype colonAt = colon - word.cbegin();
    const QString value = word.mid(colonAt + 1);
    const std::optional<QueryKey> key = queryKeyNamed(word.left(colonAt).toLower());
    if (value.isEmpty() || !key)
        return false;

    switch (*key) {
    case QueryKey::Kind:
        if (const auto group = kindFilterWords().constFind(value.toLower());
            group != kindFilterWords().constEnd()) {
            parsed.kind = *group;
            return true;
        }
        return false;
    case QueryKey::Shelf:
        if (const std::optional<Collection> shelf = collectionNamed(value)) {
            parsed.shelf = shelf;
            return true;
        }
        return false;
    case QueryKey::From:
        parsed.from = value;
        return true;
    case QueryKey::Tag:
        parsed.tag = QString(value).replace(u'_', u' ');
        return true;
    }
    Q_UNREACHABLE();
    return false;
}

} // namespace

Period::Period(Case periodCase, int month)
    : m_case(periodCase)
    , m_month(month)
{}

Period Period::month(int number)
{
    Q_ASSERT(number >= 1 && number <= 12);
    return Period(Case::Month, number);
}

Period Period::today()
{
    return Period(Case::Today);
}

Period Period::yesterday()
{
    return Period(Case::Yesterday);
}

Period Period::thisWeek()
{
    return Period(Case::ThisWeek);
}

Period Period::lastWeek()
{
    return Period(Case::LastWeek);
}

Period Period::thisMonth()
{
    return Period(Case::ThisMonth);
}

Period Period::lastMonth()
{
    return Period(Case::LastMonth);
}

bool operator==(const Period &left, const Period &right)
{
    return left.m_case == right.m_case && left.m_month == right.m_month;
}

const QList<std::pair<QString, Period>> &Period::phrases()
{
    static const QList<std::pair<QString, Period>> sorted = [] {
        QList<std::pair<QString, Period>> list{
            {u"last week"_s, lastWeek()},   {u"this week"_s, thisWeek()},
            {u"last month"_s, lastMonth()}, {u"this month"_s, thisMonth()},
            {u"yesterday"_s, yesterday()},  {u"today"_s, today()},
            {u"上个月"_s, lastMonth()},     {u"这个月"_s, thisMonth()},
            {u"上周"_s, lastWeek()},        {u"本周"_s, thisWeek()},
            {u"这周"_s, thisWeek()},        {u"本月"_s, thisMonth()},
            {u"上月"_s, lastMonth()},       {u"今天"_s, today()},
            {u"昨天"_s, yesterday()},
        };
        // May has no name here: "may" is far more often the verb than the month.
        const std::pair<QString, int> monthNames[] = {
            {u"january"_s, 1},  {u"february"_s, 2},  {u"march"_s, 3},     {u"april"_s, 4},
            {u"june"_s, 6},     {u"july"_s, 7},      {u"august"_s, 8},    {u"september"_s, 9},
            {u"october"_s, 10}, {u"november"_s, 11}, {u"december"_s, 12},
        };
        for (const auto &[name, number] : monthNames)
            list.append({name, month(number)});
        for (const auto &[name, number] : monthNames)
            list.append({name.left(3), month(number)});
        list.append({u"sept"_s, month(9)});

        std::stable_sort(list.begin(), list.end(), [](const auto &left, const auto &right) {
            return characterCount(left.first) > characterCount(right.first);
        });
        return list;
    }();
    return sorted;
}

std::optional<Period::Extraction> Period::extract(const QString &text)
{
    PatternTimeouts timeouts;
    std::optional<Extraction> extraction;
    const QString folded = fullyFolded(text);
    for (const PeriodPattern &pattern : periodPatterns()) {
        if (!pattern.mayOccurIn(folded))
            continue;
        const BoundedPattern::Found found = pattern.regex().firstMatch(text, timeouts);
        // A phrase whose search runs out of time counts as absent: its words stay free text.
        if (found.outcome != BoundedPattern::Outcome::Match)
            continue;
        const qsizetype start = found.group1.size();
        const qsizetype end = found.matched.size();
        extraction = Extraction{pattern.period(), text.mid(start, end - start),
                                text.left(start) + u' ' + text.mid(end)};
        break;
    }
    if (!timeouts.rules().isEmpty())
        qCWarning(Log::store, "period phrase time-out in %s",
                  qPrintable(timeouts.rules().join(u", ")));
    return extraction;
}

DateRange Period::range(const QDateTime &now, const Calendar &calendar) const
{
    const QDate today = calendar.dateOf(now);
    switch (m_case) {
    case Case::Today:
        return calendar.between(today, today.addDays(1));
    case Case::Yesterday: {
        // The date of the last moment before today: a zone that skipped a date goes back
        // to the one before it.
        const QDate yesterday = calendar.dateOf(calendar.startOf(today).addMSecs(-1));
        return calendar.between(yesterday, yesterday.addDays(1));
    }
    case Case::ThisWeek: {
        const QDate weekStart = calendar.weekStart(today);
        return calendar.between(weekStart, weekStart.addDays(7));
    }
    case Case::LastWeek: {
        const QDate weekStart = calendar.weekStart(today);
        return calendar.between(weekStart.addDays(-7), weekStart);
    }
    case Case::ThisMonth: {
        const QDate monthStart(today.year(), today.month(), 1);
        return calendar.between(monthStart, monthStart.addMonths(1));
    }
    case Case::LastMonth: {
        const QDate monthStart(today.year(), today.month(), 1);
        return calendar.between(monthStart.addMonths(-1), monthStart);
    }
    case Case::Month: {
        const int year = m_month > today.month() ? today.year() - 1 : today.year();
        const QDate monthStart(year, m_month, 1);
        return calendar.between(monthStart, monthStart.addMonths(1));
    }
    }
    Q_UNREACHABLE();
    return {};
}

ParsedQuery ParsedQuery::parse(const QString &text)
{
    ParsedQuery parsed;
    QString rest = text;
    if (std::optional<Period::Extraction> extraction = Period::extract(text)) {
        parsed.period = extraction->period;
        parsed.periodWords = extraction->words;
        rest = extraction->remaining;
    }
    QStringList freeWords;
    for (const QString &word : splitAtWhiteSpace(rest)) {
        if (!takeKeyWord(parsed, word))
            freeWords.append(word);
    }
    parsed.text = freeWords.join(u' ');
    return parsed;
}

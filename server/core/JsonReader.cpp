#include "server/core/JsonReader.h"

#include "clips/ExactUtf8.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

using Problem = JsonReader::Problem;

struct SyntaxError
{
    qsizetype offset;
    const char *what;
};

// A value a hostile text could multiply without end; legitimate bodies stay far below.
constexpr qsizetype maxValues = 1'000'000;
constexpr qsizetype maxFlaws = 10'000;
// Integers up to 2^53 are exact in a double; JSON readers keep them as integers.
constexpr double exactLimit = 9007199254740992.0;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first problem in a run of UTF-8, if any.
std::optional<Problem> checkUtf8(const uchar *at, const uchar *end)
{
    while (at < end) {
        const uchar lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        char32_t point = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07, smallest = 0x10000;
        } else {
            return Problem::Encoding;
        }
        if (end - at < length)
            return Problem::Encoding;
        for (int i = 1; i < length; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return Problem::Encoding;
            point = (point << 6) | (at[i] & 0x3F);
        }
        if (point < smallest || point > 0x10FFFF)
            return Problem::Encoding;
        if (point >= 0xD800 && point <= 0xDFFF)
            return Problem::Surrogate;
        at += length;
    }
    return std::nullopt;
}

// Members in key order, the last of equal keys winning; inserted in that order, each lands
// at the end of the object instead of shifting the ones before it.
QJsonObject objectOf(QList<std::pair<QString, QJsonValue>> &members)
{
    std::stable_sort(members.begin(), members.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    QJsonObject object;
    for (auto &[key, value] : members)
        object.insert(key, value);
    return object;
}

class Parser
{
public:
    explicit Parser(QByteArrayView text)
        : m_begin(text.data())
        , m_at(text.data())
        , m_end(text.data() + text.size())
    {}

    JsonReader::Result run()
    {
        JsonReader::Result result;
        try {
            skipSpace();
            result.value = value(0);
            skipSpace();
            if (m_at != m_end)
                fail("text after the value");
            result.flaws = std::move(m_flaws);
        } catch (const SyntaxError &error) {
            result.value = QJsonValue();
            result.error = QStringLiteral("%1 at byte %2")
                               .arg(QLatin1StringView(error.what))
                               .arg(error.offset);
        }
        return result;
    }

private:
    [[noreturn]] void fail(const char *what) const { throw SyntaxError{m_at - m_begin, what}; }

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    bool take(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    void expect(char c)
    {
        if (!take(c))
            fail("unexpected character");
    }

    void flaw(Problem problem, bool inKey)
    {
        if (m_flaws.size() == maxFlaws)
            fail("too many values that cannot be kept");
        m_flaws.append({m_place, problem, inKey});
    }

    QJsonValue value(int depth)
    {
        if (++m_values > maxValues)
            fail("too many values");
        if (m_at == m_end)
            fail("unexpected end");
        switch (*m_at) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            std::optional<QString> content = text(false);
            return content ? QJsonValue(*content) : QJsonValue(QJsonValue::Null);
        }
        case 't':
            literal("true");
            return true;
        case 'f':
            literal("false");
            return false;
        case 'n':
            literal("null");
            return QJsonValue(QJsonValue::Null);
        default:
            return number();
        }
    }

    void literal(std::string_view word)
    {
        if (m_end - m_at < qsizetype(word.size()) || std::string_view(m_at, word.size()) != word)
            fail("not a value");
        m_at += word.size();
    }

    QJsonValue object(int depth)
    {
        if (depth > JsonReader::maxDepth)
            fail("nested too deeply");
        ++m_at;
        QList<std::pair<QString, QJsonValue>> members;
        skipSpace();
        if (take('}'))
            return QJsonObject();
        do {
            skipSpace();
            if (m_at == m_end || *m_at != '"')
                fail("expected a key");
            std::optional<QString> key = text(true);
            skipSpace();
            expect(':');
            skipSpace();
            m_place.append({key.value_or(QString()), -1});
            QJsonValue member = value(depth);
            m_place.removeLast();
            if (key)
                members.emplaceBack(std::move(*key), std::move(member));
            skipSpace();
        } while (take(','));
        expect('}');
        return objectOf(members);
    }

    QJsonValue array(int depth)
    {
        if (depth > JsonReader::maxDepth)
            fail("nested too deeply");
        ++m_at;
        QJsonArray elements;
        skipSpace();
        if (take(']'))
            return elements;
        qsizetype index = 0;
        do {
            skipSpace();
            m_place.append({QString(), index++});
            elements.append(value(depth));
            m_place.removeLast();
            skipSpace();
        } while (take(','));
        expect(']');
        return elements;
    }

    QJsonValue number()
    {
        const char *start = m_at;
        bool integral = true;
        bool nonZero = false;
        take('-');
        if (m_at == m_end || !isDigit(*m_at))
            fail("not a value");
        if (!take('0')) {
            for (; m_at < m_end && isDigit(*m_at); ++m_at)
                nonZero = true;
        }
        if (take('.')) {
            integral = false;
            if (m_at == m_end || !isDigit(*m_at))
                fail("a fraction needs digits");
            for (; m_at < m_end && isDigit(*m_at); ++m_at)
                nonZero = nonZero || *m_at != '0';
        }
        if (take('e') || take('E')) {
            integral = false;
            if (!take('+'))
                take('-');
            if (m_at == m_end || !isDigit(*m_at))
                fail("an exponent needs digits");
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
        }
        double number = 0;
        const auto [end, error] = std::from_chars(start, m_at, number);
        if (error != std::errc() || end != m_at || !std::isfinite(number) ||
            (number == 0 && nonZero)) {
            flaw(Problem::Number, false);
            return QJsonValue(QJsonValue::Null);
        }
        if (integral && std::fabs(number) <= exactLimit)
            return QJsonValue(qint64(number));
        return QJsonValue(number);
    }

    // A text value or key; nothing when it cannot be kept as sent (the flaw is recorded).
    std::optional<QString> text(bool key)
    {
        ++m_at;
        const char *start = m_at;
        while (m_at < m_end) {
            const uchar c = uchar(*m_at);
            if (c == '"') {
                ++m_at;
                return QString::fromLatin1(start, m_at - 1 - start);
            }
            if (c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++m_at;
        }
        m_at = start;
        return mixedText(key);
    }

    std::optional<QString> mixedText(bool key)
    {
        QString content;
        std::optional<Problem> problem;
        for (;;) {
            const char *run = m_at;
            while (m_at < m_end && *m_at != '"' && *m_at != '\\' && uchar(*m_at) >= 0x20)
                ++m_at;
            if (const auto runProblem = checkUtf8(reinterpret_cast<const uchar *>(run),
                                                  reinterpret_cast<const uchar *>(m_at)))
                problem = problem.value_or(*runProblem);
            else if (!problem)
                content += ExactUtf8::decode(QByteArrayView(run, m_at - run));
            if (m_at == m_end)
                fail("unterminated text");
            if (take('"'))
                break;
            if (!take('\\'))
                fail("control character in text");
            escape(content, problem);
        }
        if (problem) {
            flaw(*problem, key);
            return std::nullopt;
        }
        return content;
    }

    void escape(QString &content, std::optional<Problem> &problem)
    {
        if (m_at == m_end)
            fail("unterminated text");
        const char c = *m_at++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            content += QLatin1Char(c);
            return;
        case 'b':
            content += u'\b';
            return;
        case 'f':
            content += u'\f';
            return;
        case 'n':
            content += u'\n';
            return;
        case 'r':
            content += u'\r';
            return;
        case 't':
            content += u'\t';
            return;
        case 'u':
            codeUnit(content, problem);
            return;
        default:
            fail("unknown escape");
        }
    }

    void codeUnit(QString &content, std::optional<Problem> &problem)
    {
        const char16_t unit = hex4();
        if (QChar::isHighSurrogate(unit) && m_end - m_at >= 6 && m_at[0] == '\\' &&
            m_at[1] == 'u') {
            const char *pair = m_at;
            m_at += 2;
            const char16_t low = hex4();
            if (QChar::isLowSurrogate(low)) {
                content += QChar(unit);
                content += QChar(low);
                return;
            }
            m_at = pair;
        }
        if (QChar::isSurrogate(unit)) {
            problem = problem.value_or(Problem::Surrogate);
            return;
        }
        content += QChar(unit);
    }

    char16_t hex4()
    {
        if (m_end - m_at < 4)
            fail("unterminated text");
        unsigned unit = 0;
        const auto [end, error] = std::from_chars(m_at, m_at + 4, unit, 16);
        if (error != std::errc() || end != m_at + 4)
            fail("\\u needs four hex digits");
        m_at += 4;
        return char16_t(unit);
    }

    const char *m_begin;
    const char *m_at;
    const char *m_end;
    qsizetype m_values = 0;
    QList<JsonReader::Step> m_place;
    QList<JsonReader::Flaw> m_flaws;
};

} // namespace

QString JsonReader::Flaw::describe(qsizetype from) const
{
    QString name;
    for (qsizetype at = from; at < place.size(); ++at) {
        const Step &step = place[at];
        if (step.index >= 0)
            name += QStringLiteral("[%1]").arg(step.index);
        else
            name += (name.isEmpty() ? QString() : QStringLiteral(".")) + step.key;
    }
    const QString quoted = u'"' + name + u'"';
    QString subject = name.isEmpty() ? QStringLiteral("the value") : quoted;
    if (inKey)
        subject = name.isEmpty() ? QStringLiteral("a key") : QStringLiteral("a key in ") + quoted;
    switch (problem) {
    case Problem::Number:
        return subject + QStringLiteral(" is a number out of range");
    case Problem::Surrogate:
        return subject + QStringLiteral(" holds an unpaired surrogate");
    case Problem::Encoding:
        break;
    }
    return subject + QStringLiteral(" is not UTF-8");
}

JsonReader::Result JsonReader::read(QByteArrayView text)
{
    return Parser(text).run();
}

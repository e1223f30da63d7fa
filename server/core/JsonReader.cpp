/*
 * Parses JSON text in one pass with a recursive-descent Parser that walks a byte range and builds
 * Qt JSON values. Any syntax error is thrown as a SyntaxError, which run() turns into
 * Result::error. Numbers a double cannot hold, and texts that are not UTF-8 or hold a lone
 * surrogate, instead read as null and append a Flaw carrying the parser's current stack of keys
 * and indexes. Every value is counted and nesting depth is checked, so oversized input fails
 * early. When a list key is given, a top-level array under that key becomes Records, whose string
 * members stay UTF-8 through Utf8Text while every other text is built as UTF-16 through Utf16Text.
 */
#include "server/core/JsonReader.h"

#include "clips/ExactUtf8.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

using Problem = JsonReader::Problem;

// Thrown only by Parser::fail and caught only in Parser::run; offset counts bytes from the start
// of the text.
struct SyntaxError
{
    qsizetype offset;
    const char *what;
};

// A value a hostile text could multiply without end; legitimate bodies stay far below.
constexpr qsizetype maxValues = 1'000'000;
// Once this many flaws are recorded, the next one fails the whole text, so the flaw list stays
// bounded like the values.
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
    // Validates one run of raw bytes from a text; escapes are handled elsewhere, so only literal
    // bytes arrive here.
    while (at < end) {
        const uchar lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        char32_t point = 0;
        char32_t smallest = 0;
        // The lead byte's high bits give the sequence length and its low bits start the point. For
        // example, C3 A9 gives length 2 and point 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is
        // at least 0x80 and so is accepted.
        if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07, smallest = 0x10000;
        } else {
            // A continuation byte in lead position, or a lead of five or more bytes, is not UTF-8.
            return Problem::Encoding;
        }
        // A sequence cut short by the end of the run, for instance by a quote or backslash in its
        // middle, is also an encoding problem.
        if (end - at < length)
            return Problem::Encoding;
        for (int i = 1; i < length; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return Problem::Encoding;
            point = (point << 6) | (at[i] & 0x3F);
        }
        // The smallest bound refuses overlong forms, and the upper bound refuses points beyond
        // Unicode.
        if (point < smallest || point > 0x10FFFF)
            return Problem::Encoding;
        // Encoded surrogates are reported apart from other bad bytes, so describe() can name them
        // as unpaired surrogates.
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
    // The sort must be stable so that equal keys keep their order in the text; QJsonObject::insert
    // then replaces, and the later one stays.
    std::stable_sort(members.begin(), members.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    QJsonObject object;
    for (auto &[key, value] : members)
        object.insert(key, value);
    return object;
}

// A text as a JSON value holds it: UTF-16.
struct Utf16Text
{
    using Content = QString;

    // Used only for texts the fast path found to be printable ASCII, where Latin-1 and ASCII
    // agree.
    static QString ofAscii(QByteArrayView ascii) { return QString::fromLatin1(ascii); }

    // Receives only runs that checkUtf8 has already accepted.
    void addUtf8(QByteArrayView utf8) { content += ExactUtf8::decode(utf8); }

    // QChar::fromUcs4 yields two UTF-16 units for points above 0xFFFF, one otherwise.
    void add(char32_t point) { content += QStringView(QChar::fromUcs4(point)); }

    QString content;
};

// A text as a record holds it: UTF-8, half the size of UTF-16 for most texts, decoded once
// when it is taken.
struct Utf8Text
{
    using Content = QByteArray;

    static QByteArray ofAscii(QByteArrayView ascii) { return ascii.toByteArray(); }

    void addUtf8(QByteArrayView utf8) { content += utf8; }

    void add(char32_t point)
    {
        if (point < 0x80) {
            content += char(point);
            return;
        }
        // tail is the count of continuation bytes. For 0xE9 it is 1, the lead is 0xC0 | (0xE9 >>
        // 6) = 0xC3 and the loop adds 0x80 | 0x29 = 0xA9.
        const int tail = point < 0x800 ? 1 : point < 0x10000 ? 2 : 3;
        static constexpr std::array<uchar, 4> leads{0, 0xC0, 0xE0, 0xF0};
        content += char(leads[tail] | (point >> (6 * tail)));
        for (int shift = 6 * (tail - 1); shift >= 0; shift -= 6)
            content += char(0x80 | ((point >> shift) & 0x3F));
    }

    QByteArray content;
};

// Holds a cursor into the text that each reading method advances past what it consumed; errors
// unwind through fail() to run().
class Parser
{
public:
    // A null list key means no list is set apart; value() tests isNull().
    Parser(QByteArrayView text, QLatin1StringView listKey)
        : m_begin(text.data())
        , m_at(text.data())
        , m_end(text.data() + text.size())
        , m_listKey(listKey)
    {}

    // Flaws and the list are handed over only on success. After an error the value is reset, the
    // flaws and the list stay empty, and only error is set.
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
            result.list = std::move(m_list);
        } catch (const SyntaxError &error) {
            result.value = QJsonValue();
            result.error = QStringLiteral("%1 at byte %2")
                               .arg(QLatin1StringView(error.what))
                               .arg(error.offset);
        }
        return result;
    }

private:
    // The offset is where the cursor stands when the problem is found, not where the value began.
    [[noreturn]] void fail(const char *what) const { throw SyntaxError{m_at - m_begin, what}; }

    // Only the four whitespace bytes JSON allows are skipped.
    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    bool startsWith(char c) const { return m_at < m_end && *m_at == c; }

    bool take(char c)
    {
        if (!startsWith(c))
            return false;
        ++m_at;
        return true;
    }

    void expect(char c)
    {
        if (!take(c))
            fail("unexpected character");
    }

    // The place is copied as it stands. For a key, memberwise() has not yet pushed that key, so
    // the place is the enclosing object's.
    void flaw(Problem problem, bool inKey)
    {
        if (m_flaws.size() == maxFlaws)
            fail("too many values that cannot be kept");
        m_flaws.append({m_place, problem, inKey});
    }

    // Counts the value that starts here.
    void open()
    {
        // Containers count once as they open, as do scalars; the end check then guarantees *m_at
        // is readable for the caller.
        if (++m_values > maxValues)
            fail("too many values");
        if (m_at == m_end)
            fail("unexpected end");
    }

    QJsonValue value(int depth)
    {
        open();
        switch (*m_at) {
        case '{':
            // Only the top-level object, and only when a list key is given, is read with its list
            // set apart.
            return depth == 0 && !m_listKey.isNull() ? objectAroundList(depth + 1)
                                                     : object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            // A text that cannot be kept reads as null; its flaw was already recorded inside
            // text().
            std::optional<QString> content = text<Utf16Text>(false);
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
            // Anything not matched above goes to number(), which fails with "not a value" when no
            // digit follows.
            return number();
        }
    }

    void literal(std::string_view word)
    {
        // The length check keeps the comparison inside the text when it ends mid-word.
        if (m_end - m_at < qsizetype(word.size()) || std::string_view(m_at, word.size()) != word)
            fail("not a value");
        m_at += word.size();
    }

    // Reads an object's members; `member` reads each value, given its key, or nothing when
    // the key cannot be kept.
    template<typename Member> void memberwise(int depth, Member &&member)
    {
        // Depth is checked before the brace is consumed, so the error offset points at the brace
        // that nests too deeply.
        if (depth > JsonReader::maxDepth)
            fail("nested too deeply");
        ++m_at;
        skipSpace();
        if (take('}'))
            return;
        do {
            skipSpace();
            if (!startsWith('"'))
                fail("expected a key");
            // A flawed key yields nothing; its value is still read so the cursor advances, but the
            // member is dropped.
            std::optional<QString> key = text<Utf16Text>(true);
            skipSpace();
            expect(':');
            skipSpace();
            // A flawed key appears as an empty key step in the places of flaws inside its value.
            m_place.append({key.value_or(QString()), -1});
            member(std::move(key), depth);
            m_place.removeLast();
            skipSpace();
        } while (take(','));
        expect('}');
    }

    // Reads a list's elements, each by `element`.
    template<typename Element> void elementwise(int depth, Element &&element)
    {
        if (depth > JsonReader::maxDepth)
            fail("nested too deeply");
        ++m_at;
        skipSpace();
        if (take(']'))
            return;
        // Elements are indexed from 0 in text order, including ones that read as null.
        qsizetype index = 0;
        do {
            skipSpace();
            m_place.append({QString(), index++});
            element(depth);
            m_place.removeLast();
            skipSpace();
        } while (take(','));
        expect(']');
    }

    QJsonValue object(int depth)
    {
        QList<std::pair<QString, QJsonValue>> members;
        memberwise(depth, [this, &members](std::optional<QString> key, int depth) {
            // The value is read even when the key is dropped, because parsing must still move past
            // it.
            QJsonValue member = value(depth);
            if (key)
                members.emplaceBack(std::move(*key), std::move(member));
        });
        return objectOf(members);
    }

    QJsonValue array(int depth)
    {
        QJsonArray elements;
        elementwise(depth, [this, &elements](int depth) { elements.append(value(depth)); });
        return elements;
    }

    // The top-level object when its list is set apart. As for any key, the last member under
    // the list's key is the one kept, list or not.
    QJsonValue objectAroundList(int depth)
    {
        QList<std::pair<QString, QJsonValue>> members;
        memberwise(depth, [this, &members](std::optional<QString> key, int depth) {
            // Each occurrence of the list key discards what earlier occurrences left, whether list
            // or plain member, so the last one wins as with any key.
            if (key == m_listKey) {
                m_list.reset();
                members.removeIf([this](const auto &member) { return member.first == m_listKey; });
                // Only an array is set apart; any other value under the key falls through and
                // becomes an ordinary member.
                if (startsWith('[')) {
                    // records() does not pass through value(), so the array is counted here, and
                    // each record object in records() likewise.
                    open();
                    m_list = records(depth + 1);
                    return;
                }
            }
            QJsonValue member = value(depth);
            if (key)
                members.emplaceBack(std::move(*key), std::move(member));
        });
        return objectOf(members);
    }

    // Elements that are not objects are still parsed by value(), so their flaws are recorded, but
    // they stand as empty optionals in the list.
    JsonReader::Records records(int depth)
    {
        JsonReader::Records records;
        elementwise(depth, [this, &records](int depth) {
            if (startsWith('{')) {
                open();
                records.append(record(depth + 1));
                return;
            }
            value(depth);
            records.emplaceBack();
        });
        return records;
    }

    // As object() reads it, but with its texts kept apart.
    JsonReader::Record record(int depth)
    {
        JsonReader::Record record;
        memberwise(depth, [this, &record](std::optional<QString> key, int depth) {
            std::optional<QByteArray> content;
            QJsonValue member;
            // Text members are read as UTF-8. A flawed text leaves content empty and member null,
            // so it lands in others as null, as object() would keep it.
            if (startsWith('"')) {
                open();
                content = text<Utf8Text>(false);
            } else {
                member = value(depth);
            }
            if (!key)
                return;
            // Removing the key from the other map keeps each key in only one of texts and others,
            // with the last occurrence deciding which.
            if (content) {
                record.others.remove(*key);
                record.texts.insert(*key, std::move(*content));
            } else {
                record.texts.remove(*key);
                record.others.insert(*key, member);
            }
        });
        return record;
    }

    QJsonValue number()
    {
        const char *start = m_at;
        bool integral = true;
        bool nonZero = false;
        // nonZero records whether any mantissa digit is non-zero, so a result of 0 can be told
        // apart from a true zero such as 0e5.
        take('-');
        if (m_at == m_end || !isDigit(*m_at))
            fail("not a value");
        // A leading 0 ends the integer part, so in "01" the 1 is left over and fails the caller's
        // next check.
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
        // The span was already checked against JSON's grammar, so from_chars sees only well-formed
        // digits.
        const auto [end, error] = std::from_chars(start, m_at, number);
        // A conversion error, an infinite result, or zero from a non-zero mantissa (as 1e-400
        // gives) is a flaw, and the number reads as null.
        if (error != std::errc() || end != m_at || !std::isfinite(number) ||
            (number == 0 && nonZero)) {
            flaw(Problem::Number, false);
            return QJsonValue(QJsonValue::Null);
        }
        // Integers within ±2^53 are kept as qint64: 12 stays an integer, while 12.0 and 1e2 are
        // doubles because a fraction or exponent clears integral.
        if (integral && std::fabs(number) <= exactLimit)
            return QJsonValue(qint64(number));
        return QJsonValue(number);
    }

    // A text value or key; nothing when it cannot be kept as sent (the flaw is recorded).
    template<typename Text> std::optional<typename Text::Content> text(bool key)
    {
        // The fast path looks for the closing quote through printable ASCII only, with no copy
        // until the end.
        ++m_at;
        const char *start = m_at;
        while (m_at < m_end) {
            const uchar c = uchar(*m_at);
            if (c == '"') {
                ++m_at;
                return Text::ofAscii(QByteArrayView(start, m_at - 1 - start));
            }
            // A backslash, a control byte or any non-ASCII byte sends the whole text, from its
            // first byte, through mixedText().
            if (c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++m_at;
        }
        m_at = start;
        return mixedText<Text>(key);
    }

    template<typename Text> std::optional<typename Text::Content> mixedText(bool key)
    {
        Text content;
        std::optional<Problem> problem;
        for (;;) {
            const char *run = m_at;
            // Runs stop at a quote, a backslash or a control byte, none of which can appear inside
            // a multi-byte sequence.
            while (m_at < m_end && *m_at != '"' && *m_at != '\\' && uchar(*m_at) >= 0x20)
                ++m_at;
            // The first problem is kept. After any problem nothing more is added, but reading goes
            // on to the closing quote so the cursor stays right.
            if (const auto runProblem = checkUtf8(reinterpret_cast<const uchar *>(run),
                                                  reinterpret_cast<const uchar *>(m_at)))
                problem = problem.value_or(*runProblem);
            else if (!problem)
                content.addUtf8(QByteArrayView(run, m_at - run));
            if (m_at == m_end)
                fail("unterminated text");
            if (take('"'))
                break;
            // The only byte left that stops a run here is a control byte below 0x20.
            if (!take('\\'))
                fail("control character in text");
            escape(content, problem);
        }
        if (problem) {
            flaw(*problem, key);
            return std::nullopt;
        }
        return std::move(content.content);
    }

    template<typename Text> void escape(Text &content, std::optional<Problem> &problem)
    {
        if (m_at == m_end)
            fail("unterminated text");
        const char c = *m_at++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            // The solidus escape is allowed, as JSON defines it.
            content.add(char32_t(c));
            return;
        case 'b':
            content.add(U'\b');
            return;
        case 'f':
            content.add(U'\f');
            return;
        case 'n':
            content.add(U'\n');
            return;
        case 'r':
            content.add(U'\r');
            return;
        case 't':
            content.add(U'\t');
            return;
        case 'u':
            codeUnit(content, problem);
            return;
        default:
            // An unknown escape fails the whole text, unlike an encoding problem.
            fail("unknown escape");
        }
    }

    template<typename Text> void codeUnit(Text &content, std::optional<Problem> &problem)
    {
        const char16_t unit = hex4();
        if (QChar::isHighSurrogate(unit) && m_end - m_at >= 6 && m_at[0] == '\\' &&
            m_at[1] == 'u') {
            const char *pair = m_at;
            m_at += 2;
            const char16_t low = hex4();
            if (QChar::isLowSurrogate(low)) {
                content.add(QChar::surrogateToUcs4(unit, low));
                return;
            }
            // When the second escape is no low surrogate, the cursor returns so that escape is
            // read again on its own by the caller's loop.
            m_at = pair;
        }
        // A lone surrogate is a flaw of the text, not a syntax error.
        if (QChar::isSurrogate(unit)) {
            problem = problem.value_or(Problem::Surrogate);
            return;
        }
        content.add(unit);
    }

    char16_t hex4()
    {
        if (m_end - m_at < 4)
            fail("unterminated text");
        unsigned unit = 0;
        // end != m_at + 4 catches fewer than four hex digits; either case of hex letter is
        // accepted.
        const auto [end, error] = std::from_chars(m_at, m_at + 4, unit, 16);
        if (error != std::errc() || end != m_at + 4)
            fail("\\u needs four hex digits");
        m_at += 4;
        return char16_t(unit);
    }

    // Offsets in errors are measured from here.
    const char *m_begin;
    const char *m_at;
    const char *m_end;
    QLatin1StringView m_listKey;
    // Set only when the top-level object holds an array under the list key.
    std::optional<JsonReader::Records> m_list;
    qsizetype m_values = 0;
    // A stack of steps naming where the parser stands, pushed and popped around each member and
    // element.
    QList<JsonReader::Step> m_place;
    QList<JsonReader::Flaw> m_flaws;
};

} // namespace

// The steps before from are skipped. For steps items, 3, copyCount, from 0 gives
// items[3].copyCount and from 2 gives copyCount.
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
    // Encoding falls through to the final return.
    case Problem::Encoding:
        break;
    }
    return subject + QStringLiteral(" is not UTF-8");
}

JsonReader::Result JsonReader::read(QByteArrayView text, QLatin1StringView listKey)
{
    // Each call builds its own Parser, so calls share no state.
    return Parser(text, listKey).run();
}

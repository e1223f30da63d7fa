#include "present/MarkdownInline.h"

#include "present/MarkdownBlocks.h"

#include <QHash>

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

enum Style : quint8 { Strong, Emphasis, Strikethrough };

// One piece of the line: literal text, a code span, a run of delimiters, a bracket of a
// link or image, or an autolink. Plain data, as a long line makes thousands: its characters
// and its address are kept by the parser.
struct Node
{
    enum class Kind : quint8 { Text, Code, Delimiter, Bracket, BracketEnd, Autolink };

    Kind kind = Kind::Text;
    bool canOpen = false;
    bool canClose = false;
    // A bracket that became part of a link or image is not drawn.
    bool hidden = false;
    char16_t delimiter = 0;
    int count = 0;
    int original = 0;
    // Where the node's characters stand in the parser's literal text.
    qsizetype start = 0;
    qsizetype length = 0;
    // The node's address among the parser's links, or none.
    int link = -1;
    // How often each style ends before the node's remaining characters, and begins after.
    std::array<quint16, 3> closes{};
    std::array<quint16, 3> opens{};
};

struct Bracket
{
    int node;
    size_t delimiterBottom;
    bool image;
    bool active;
};

constexpr char16_t specialCharacters[] = {u'\\', u'`', u'*', u'_', u'~',
                                          u'[',  u'!', u']', u'<', u'&'};

// The special characters among the 64 from first on, as bits.
constexpr quint64 specialBits(char16_t first)
{
    quint64 set = 0;
    for (const char16_t character : specialCharacters) {
        if (character >= first && character < first + 64)
            set |= quint64(1) << (character - first);
    }
    return set;
}

// Whether a character may begin an inline form; text without them is plain. One bit per
// ASCII character, as every character of every text is asked.
bool isSpecial(QChar c)
{
    constexpr quint64 low = specialBits(0);
    constexpr quint64 high = specialBits(64);
    const char16_t u = c.unicode();
    return u < 128 && (((u < 64 ? low : high) >> (u & 63)) & 1) != 0;
}

bool isAsciiPunctuation(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
}

bool isDigit(char16_t c, bool hex)
{
    const bool decimal = c >= u'0' && c <= u'9';
    return decimal || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
}

bool isFlankingSpace(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\f' || MarkdownBlocks::isWhiteSpace(c);
}

bool isPunctuation(char32_t c)
{
    if (c < 0x80)
        return isAsciiPunctuation(char16_t(c));
    const int mask = U_GET_GC_MASK(UChar32(c));
    return (mask & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

// White space or a control character, which end an address.
bool endsAddress(char16_t c)
{
    if (c < 0x80)
        return c <= u' ' || c == 0x7f;
    return isFlankingSpace(c) || QChar::category(c) == QChar::Other_Control;
}

// The text without the backslash of each escaped ASCII punctuation character.
QString unescaped(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype p = 0; p + 1 < text.size(); ++p) {
        if (text[p] == u'\\' && isAsciiPunctuation(text[p + 1].unicode())) {
            result += text.sliced(from, p - from);
            from = ++p;
        }
    }
    result += text.sliced(from);
    return result;
}

bool keepsTarget(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

// Where a scan forward from a position stopped, kept for the last position asked. Link tails
// that share a stop, such as many failed titles that all end at one far ")", then read the
// text up to it once instead of once each.
struct ScanStop
{
    qsizetype from = -1;
    qsizetype stop = -1;
};

// The stop of a scan from a position, which must stop where a scan from any earlier position
// that passes it stops.
template<typename Scan> qsizetype remembered(ScanStop &stop, qsizetype from, Scan scan)
{
    if (from < stop.from || from > stop.stop)
        stop = {from, scan(from)};
    return stop.stop;
}

class InlineParser
{
public:
    explicit InlineParser(QStringView text)
        : m_text(text)
    {
        // No node's characters are longer than the text they come from.
        m_literals.reserve(text.size());
    }

    // False when the line is past the limits.
    bool run();
    InlineText render() const;

private:
    char32_t codePointBefore(qsizetype position) const;
    char32_t codePointAt(qsizetype position) const;
    void appendText(QStringView text);
    int appendNode(Node node);
    int appendLiteral(Node::Kind kind, QStringView text, int link = -1);
    int addLink(const QUrl &url);
    bool tooDeep() const;

    void takeEscape();
    void takeBackticks();
    bool takeDelimiters();
    bool takeBracket(bool image);
    void takeBracketEnd();
    void takeAngle();
    void takeEntity();
    void closeEmphasis(int closerIndex);
    std::optional<std::pair<QUrl, qsizetype>> linkTail(qsizetype open);
    // A link's address as written, read into a string only once the whole tail matched.
    struct Destination
    {
        QStringView written;
        bool escaped = false;
        qsizetype end = 0;
    };
    std::optional<Destination> linkDestination(qsizetype from);
    std::optional<Destination> bracketedDestination(qsizetype from) const;
    // Where an address without angle brackets ends: at white space, a control character or
    // the ")" that closes the link; none past 32 open parentheses.
    std::optional<qsizetype> plainDestinationEnd(qsizetype from);
    // Reads on from where the last address scan stopped, with the parentheses it left open.
    std::optional<qsizetype> scanAddress();
    // Past the spaces after a destination, and past a title when spaces lead to one.
    std::optional<qsizetype> afterTitle(qsizetype from);
    qsizetype spaceEnd(qsizetype from);
    // The closing character of a title that starts at from, past escapes; the end of the
    // text when none comes. A title starts after its opening character, never inside a run
    // of backslashes, so every later start up to that stop reaches the same stop.
    qsizetype titleEnd(qsizetype from, QChar closing);
    std::optional<qsizetype> closingBackticks(qsizetype after, qsizetype length);

    QStringView m_text;
    qsizetype m_position = 0;
    std::vector<Node> m_nodes;
    // The characters of every node in turn, so that the last text node grows in place.
    QString m_literals;
    std::vector<QUrl> m_links;
    std::vector<int> m_openers;
    std::vector<Bracket> m_brackets;
    // The start of every run of backticks by its length, with how far each list was read.
    QHash<qsizetype, std::pair<std::vector<qsizetype>, size_t>> m_backtickRuns;
    bool m_backticksScanned = false;
    ScanStop m_spaceEnd;
    // The parentheses still open where the last address scan stopped, and where that was:
    // failed addresses that start inside one another read the text between them once.
    std::vector<qsizetype> m_openParentheses;
    qsizetype m_addressScanned = 0;
    // One per closing character of a title: '"', '\'' and ')'.
    ScanStop m_titleEnds[3];
};

char32_t InlineParser::codePointBefore(qsizetype position) const
{
    if (position <= 0)
        return U'\n';
    const QChar low = m_text[position - 1];
    if (low.isLowSurrogate() && position >= 2 && m_text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(m_text[position - 2], low);
    return low.unicode();
}

char32_t InlineParser::codePointAt(qsizetype position) const
{
    if (position >= m_text.size())
        return U'\n';
    const QChar high = m_text[position];
    if (high.isHighSurrogate() && position + 1 < m_text.size() &&
        m_text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, m_text[position + 1]);
    return high.unicode();
}

void InlineParser::appendText(QStringView text)
{
    if (!m_nodes.empty() && m_nodes.back().kind == Node::Kind::Text) {
        m_nodes.back().length += text.size();
        m_literals += text;
        return;
    }
    appendLiteral(Node::Kind::Text, text);
}

int InlineParser::appendNode(Node node)
{
    m_nodes.push_back(node);
    return int(m_nodes.size()) - 1;
}

int InlineParser::appendLiteral(Node::Kind kind, QStringView text, int link)
{
    const int index =
        appendNode({.kind = kind, .start = m_literals.size(), .length = text.size(), .link = link});
    m_literals += text;
    return index;
}

int InlineParser::addLink(const QUrl &url)
{
    m_links.push_back(url);
    return int(m_links.size()) - 1;
}

bool InlineParser::tooDeep() const
{
    return m_openers.size() + m_brackets.size() > size_t(MarkdownInline::maxOpenDelimiters);
}

bool InlineParser::run()
{
    while (m_position < m_text.size()) {
        if (m_nodes.size() > size_t(MarkdownInline::maxRuns))
            return false;
        switch (m_text[m_position].unicode()) {
        case u'\\':
            takeEscape();
            break;
        case u'`':
            takeBackticks();
            break;
        case u'*':
        case u'_':
        case u'~':
            if (!takeDelimiters())
                return false;
            break;
        case u'[':
            if (!takeBracket(false))
                return false;
            break;
        case u'!':
            if (m_position + 1 < m_text.size() && m_text[m_position + 1] == u'[') {
                if (!takeBracket(true))
                    return false;
            } else {
                appendText(m_text.sliced(m_position++, 1));
            }
            break;
        case u']':
            takeBracketEnd();
            break;
        case u'<':
            takeAngle();
            break;
        case u'&':
            takeEntity();
            break;
        default: {
            qsizetype end = m_position + 1;
            while (end < m_text.size() && !isSpecial(m_text[end]))
                ++end;
            appendText(m_text.sliced(m_position, end - m_position));
            m_position = end;
        }
        }
    }
    return true;
}

void InlineParser::takeEscape()
{
    if (m_position + 1 < m_text.size() && isAsciiPunctuation(m_text[m_position + 1].unicode())) {
        appendText(m_text.sliced(m_position + 1, 1));
        m_position += 2;
        return;
    }
    appendText(m_text.sliced(m_position++, 1));
}

std::optional<qsizetype> InlineParser::closingBackticks(qsizetype after, qsizetype length)
{
    if (!m_backticksScanned) {
        m_backticksScanned = true;
        for (qsizetype i = 0; i < m_text.size();) {
            if (m_text[i] != u'`') {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < m_text.size() && m_text[end] == u'`')
                ++end;
            m_backtickRuns[end - i].first.push_back(i);
            i = end;
        }
    }
    auto found = m_backtickRuns.find(length);
    if (found == m_backtickRuns.end())
        return std::nullopt;
    auto &[starts, read] = found.value();
    while (read < starts.size() && starts[read] < after)
        ++read;
    if (read == starts.size())
        return std::nullopt;
    return starts[read];
}

void InlineParser::takeBackticks()
{
    qsizetype end = m_position;
    while (end < m_text.size() && m_text[end] == u'`')
        ++end;
    const qsizetype length = end - m_position;
    const auto closing = closingBackticks(end, length);
    if (!closing) {
        appendText(m_text.sliced(m_position, length));
        m_position = end;
        return;
    }
    QString code = m_text.sliced(end, *closing - end).toString();
    code.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    const bool onlySpaces = code.count(u' ') == code.size();
    if (!onlySpaces && code.size() >= 2 && code.front() == u' ' && code.back() == u' ')
        code = code.sliced(1, code.size() - 2);
    appendLiteral(Node::Kind::Code, code);
    m_position = *closing + length;
}

bool InlineParser::takeDelimiters()
{
    const char16_t delimiter = m_text[m_position].unicode();
    qsizetype end = m_position;
    while (end < m_text.size() && m_text[end] == delimiter)
        ++end;
    const qsizetype length = end - m_position;
    // A run too long to count is text, as is a tilde run other than a pair.
    if ((delimiter == u'~' && length != 2) || length > MarkdownInline::maxRuns) {
        appendText(m_text.sliced(m_position, length));
        m_position = end;
        return true;
    }
    const char32_t before = codePointBefore(m_position);
    const char32_t after = codePointAt(end);
    const bool leftFlanking =
        !isFlankingSpace(after) &&
        (!isPunctuation(after) || isFlankingSpace(before) || isPunctuation(before));
    const bool rightFlanking =
        !isFlankingSpace(before) &&
        (!isPunctuation(before) || isFlankingSpace(after) || isPunctuation(after));
    Node node{.kind = Node::Kind::Delimiter,
              .delimiter = delimiter,
              .count = int(length),
              .original = int(length)};
    if (delimiter == u'_') {
        node.canOpen = leftFlanking && (!rightFlanking || isPunctuation(before));
        node.canClose = rightFlanking && (!leftFlanking || isPunctuation(after));
    } else {
        node.canOpen = leftFlanking;
        node.canClose = rightFlanking;
    }
    m_position = end;
    const int index = appendNode(node);
    if (m_nodes[index].canClose)
        closeEmphasis(index);
    if (m_nodes[index].canOpen && m_nodes[index].count > 0) {
        m_openers.push_back(index);
        return !tooDeep();
    }
    return true;
}

void InlineParser::closeEmphasis(int closerIndex)
{
    const size_t bottom = m_brackets.empty() ? 0 : m_brackets.back().delimiterBottom;
    while (m_nodes[closerIndex].count > 0) {
        Node &closer = m_nodes[closerIndex];
        size_t found = m_openers.size();
        for (size_t i = m_openers.size(); i > bottom; --i) {
            const Node &opener = m_nodes[m_openers[i - 1]];
            if (opener.delimiter != closer.delimiter)
                continue;
            if (closer.delimiter == u'~') {
                found = i - 1;
                break;
            }
            const bool bothWays = opener.canClose || closer.canOpen;
            const int sum = opener.original + closer.original;
            if (bothWays && sum % 3 == 0 && !(opener.original % 3 == 0 && closer.original % 3 == 0))
                continue;
            found = i - 1;
            break;
        }
        if (found == m_openers.size())
            return;
        Node &opener = m_nodes[m_openers[found]];
        const int used =
            closer.delimiter == u'~' || (opener.count >= 2 && closer.count >= 2) ? 2 : 1;
        const Style style = closer.delimiter == u'~' ? Strikethrough
                            : used == 2              ? Strong
                                                     : Emphasis;
        opener.count -= used;
        closer.count -= used;
        ++opener.opens[style];
        ++closer.closes[style];
        // The delimiters between the two stay text.
        m_openers.resize(found + 1);
        if (opener.count == 0)
            m_openers.pop_back();
    }
}

bool InlineParser::takeBracket(bool image)
{
    const QStringView bracket = m_text.sliced(m_position, image ? 2 : 1);
    const int index = appendLiteral(Node::Kind::Bracket, bracket);
    m_position += bracket.size();
    m_brackets.push_back({index, m_openers.size(), image, true});
    return !tooDeep();
}

void InlineParser::takeBracketEnd()
{
    const auto literal = [this] { appendText(m_text.sliced(m_position++, 1)); };
    if (m_brackets.empty())
        return literal();
    const Bracket bracket = m_brackets.back();
    m_brackets.pop_back();
    const auto tail = bracket.active ? linkTail(m_position + 1) : std::nullopt;
    if (!tail)
        return literal();
    Node &opener = m_nodes[bracket.node];
    opener.hidden = true;
    if (!bracket.image && keepsTarget(tail->first))
        opener.link = addLink(tail->first);
    appendNode({.kind = Node::Kind::BracketEnd, .hidden = true});
    m_position = tail->second;
    // Emphasis left open inside the label stays text.
    m_openers.resize(qMin(m_openers.size(), bracket.delimiterBottom));
    // Links never hold links.
    if (!bracket.image) {
        for (Bracket &earlier : m_brackets) {
            if (!earlier.image)
                earlier.active = false;
        }
    }
}

std::optional<std::pair<QUrl, qsizetype>> InlineParser::linkTail(qsizetype open)
{
    if (open >= m_text.size() || m_text[open] != u'(')
        return std::nullopt;
    const auto destination = linkDestination(spaceEnd(open + 1));
    if (!destination)
        return std::nullopt;
    const auto end = afterTitle(destination->end);
    if (!end || *end >= m_text.size() || m_text[*end] != u')')
        return std::nullopt;
    const QStringView written = destination->written;
    return std::pair{QUrl(destination->escaped ? unescaped(written) : written.toString()),
                     *end + 1};
}

std::optional<InlineParser::Destination> InlineParser::linkDestination(qsizetype from)
{
    if (from < m_text.size() && m_text[from] == u'<')
        return bracketedDestination(from + 1);
    const auto end = plainDestinationEnd(from);
    if (!end)
        return std::nullopt;
    return Destination{.written = m_text.sliced(from, *end - from), .escaped = true, .end = *end};
}

std::optional<InlineParser::Destination> InlineParser::bracketedDestination(qsizetype from) const
{
    for (qsizetype p = from; p < m_text.size(); ++p) {
        if (m_text[p] == u'>')
            return Destination{.written = m_text.sliced(from, p - from), .end = p + 1};
        if (m_text[p] == u'<' || m_text[p] == u'\n')
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<qsizetype> InlineParser::plainDestinationEnd(qsizetype from)
{
    // An address that starts just inside a "(" the last scan left open continues that scan.
    const auto open = std::find(m_openParentheses.begin(), m_openParentheses.end(), from - 1);
    if (open == m_openParentheses.end()) {
        m_openParentheses.clear();
        m_addressScanned = from;
    } else {
        m_openParentheses.erase(m_openParentheses.begin(), open + 1);
    }
    return scanAddress();
}

std::optional<qsizetype> InlineParser::scanAddress()
{
    qsizetype p = m_addressScanned;
    for (; p < m_text.size(); ++p) {
        const char16_t c = m_text[p].unicode();
        if (c == u'\\' && p + 1 < m_text.size() && isAsciiPunctuation(m_text[p + 1].unicode())) {
            ++p;
        } else if (c == u'(') {
            m_openParentheses.push_back(p);
            if (m_openParentheses.size() > 32) {
                m_addressScanned = p + 1;
                return std::nullopt;
            }
        } else if (c == u')' && !m_openParentheses.empty()) {
            m_openParentheses.pop_back();
        } else if (c == u')' || endsAddress(c)) {
            break;
        }
    }
    m_addressScanned = p;
    if (!m_openParentheses.empty())
        return std::nullopt;
    return p;
}

std::optional<qsizetype> InlineParser::afterTitle(qsizetype from)
{
    const qsizetype p = spaceEnd(from);
    if (p == from || p >= m_text.size())
        return p;
    const QChar opening = m_text[p];
    if (opening != u'"' && opening != u'\'' && opening != u'(')
        return p;
    const qsizetype end = titleEnd(p + 1, opening == u'(' ? QChar(u')') : opening);
    if (end >= m_text.size())
        return std::nullopt;
    return spaceEnd(end + 1);
}

qsizetype InlineParser::spaceEnd(qsizetype from)
{
    return remembered(m_spaceEnd, from, [this](qsizetype p) {
        while (p < m_text.size() && isFlankingSpace(m_text[p].unicode()))
            ++p;
        return p;
    });
}

qsizetype InlineParser::titleEnd(qsizetype from, QChar closing)
{
    ScanStop &stop = m_titleEnds[closing == u'"' ? 0 : closing == u'\'' ? 1 : 2];
    return remembered(stop, from, [this, closing](qsizetype p) {
        while (p < m_text.size() && m_text[p] != closing)
            p += m_text[p] == u'\\' ? 2 : 1;
        return qMin(p, m_text.size());
    });
}

void InlineParser::takeAngle()
{
    const QStringView rest = m_text.sliced(m_position + 1);
    if (rest.startsWith(u"http://", Qt::CaseInsensitive) ||
        rest.startsWith(u"https://", Qt::CaseInsensitive)) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'<' && rest[end] != u'>' &&
               !isFlankingSpace(rest[end].unicode()) &&
               rest[end].category() != QChar::Other_Control)
            ++end;
        if (end < rest.size() && rest[end] == u'>') {
            const QStringView address = rest.first(end);
            const QUrl url(address.toString());
            appendLiteral(Node::Kind::Autolink, address, keepsTarget(url) ? addLink(url) : -1);
            m_position += end + 2;
            return;
        }
    }
    appendText(m_text.sliced(m_position++, 1));
}

void InlineParser::takeEntity()
{
    const QStringView rest = m_text.sliced(m_position + 1);
    static const std::pair<QStringView, QStringView> named[] = {
        {u"amp;", u"&"}, {u"lt;", u"<"}, {u"gt;", u">"}, {u"quot;", u"\""}, {u"nbsp;", u"\u00A0"},
    };
    for (const auto &[name, character] : named) {
        if (rest.startsWith(name)) {
            appendText(character);
            m_position += 1 + name.size();
            return;
        }
    }
    if (rest.startsWith(u'#')) {
        const bool hex = rest.size() > 1 && (rest[1] == u'x' || rest[1] == u'X');
        const qsizetype digitsStart = hex ? 2 : 1;
        const qsizetype maxDigits = hex ? 6 : 7;
        qsizetype end = digitsStart;
        while (end < rest.size() && end - digitsStart < maxDigits &&
               isDigit(rest[end].unicode(), hex))
            ++end;
        if (end > digitsStart && end < rest.size() && rest[end] == u';') {
            char32_t value =
                rest.sliced(digitsStart, end - digitsStart).toUInt(nullptr, hex ? 16 : 10);
            if (value == 0 || value > 0x10FFFF || QChar::isSurrogate(value))
                value = 0xFFFD;
            appendText(QString::fromUcs4(&value, 1));
            m_position += 1 + end + 1;
            return;
        }
    }
    appendText(m_text.sliced(m_position++, 1));
}

InlineText InlineParser::render() const
{
    InlineText result;
    // No text comes out longer than it went in.
    result.text.reserve(m_text.size());
    int styles[3] = {0, 0, 0};
    int link = -1;
    // A run for the next characters, or the last run made longer when they look alike.
    const auto style = [&](qsizetype length, bool code) {
        if (length == 0)
            return false;
        InlineRun run{.start = result.text.size(),
                      .length = length,
                      .strong = styles[Strong] > 0,
                      .emphasis = styles[Emphasis] > 0,
                      .strikethrough = styles[Strikethrough] > 0,
                      .code = code,
                      .link = link < 0 ? QUrl() : m_links[link]};
        InlineRun *last = result.runs.isEmpty() ? nullptr : &result.runs.last();
        if (last && last->strong == run.strong && last->emphasis == run.emphasis &&
            last->strikethrough == run.strikethrough && last->code == run.code &&
            last->link == run.link)
            last->length += run.length;
        else
            result.runs.append(std::move(run));
        return true;
    };
    const auto put = [&](const Node &node, bool code) {
        if (style(node.length, code))
            result.text += QStringView(m_literals).sliced(node.start, node.length);
    };
    for (const Node &node : m_nodes) {
        for (int s = 0; s < 3; ++s)
            styles[s] -= node.closes[s];
        switch (node.kind) {
        case Node::Kind::Text:
            put(node, false);
            break;
        case Node::Kind::Code:
            put(node, true);
            break;
        case Node::Kind::Delimiter:
            if (style(node.count, false))
                result.text.resize(result.text.size() + node.count, QChar(node.delimiter));
            break;
        case Node::Kind::Bracket:
            if (node.hidden)
                link = node.link;
            else
                put(node, false);
            break;
        case Node::Kind::BracketEnd:
            link = -1;
            break;
        case Node::Kind::Autolink:
            link = node.link;
            put(node, false);
            link = -1;
            break;
        }
        for (int s = 0; s < 3; ++s)
            styles[s] += node.opens[s];
    }
    return result;
}

bool hasNoInlineForm(QStringView text)
{
    return std::none_of(text.begin(), text.end(), isSpecial);
}

} // namespace

namespace MarkdownInline {

InlineText parse(QStringView text)
{
    // Most headings and many paragraphs have no form at all.
    if (hasNoInlineForm(text))
        return plain(text);
    InlineParser parser(text);
    if (!parser.run())
        return plain(text);
    return parser.render();
}

InlineText plain(QStringView text)
{
    InlineText result{text.toString(), {}};
    if (!text.isEmpty())
        result.runs.append({.start = 0, .length = text.size()});
    return result;
}

InlineText SharingParser::parse(const QString &text)
{
    if (!hasNoInlineForm(text))
        return MarkdownInline::parse(text);
    if (text.isEmpty())
        return {text, {}};
    auto runs = m_plainRuns.constFind(text.size());
    if (runs == m_plainRuns.cend())
        runs = m_plainRuns.insert(text.size(), QList{InlineRun{.start = 0, .length = text.size()}});
    return {text, *runs};
}

} // namespace MarkdownInline

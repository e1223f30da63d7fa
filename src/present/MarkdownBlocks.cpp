#include "present/MarkdownBlocks.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

MarkdownBlock MarkdownBlock::heading(int level, QString text)
{
    MarkdownBlock block;
    block.type = Type::Heading;
    block.level = level;
    block.text = std::move(text);
    return block;
}

MarkdownBlock MarkdownBlock::paragraph(QString text)
{
    MarkdownBlock block;
    block.text = std::move(text);
    return block;
}

MarkdownBlock MarkdownBlock::list(QStringList items, bool ordered)
{
    MarkdownBlock block;
    block.type = Type::List;
    block.items = std::move(items);
    block.ordered = ordered;
    return block;
}

MarkdownBlock MarkdownBlock::quote(QString text)
{
    MarkdownBlock block;
    block.type = Type::Quote;
    block.text = std::move(text);
    return block;
}

MarkdownBlock MarkdownBlock::code(QString text)
{
    MarkdownBlock block;
    block.type = Type::Code;
    block.text = std::move(text);
    return block;
}

MarkdownBlock MarkdownBlock::image(QUrl url, QString alt)
{
    MarkdownBlock block;
    block.type = Type::Image;
    block.url = std::move(url);
    block.text = std::move(alt);
    return block;
}

MarkdownBlock MarkdownBlock::rule()
{
    MarkdownBlock block;
    block.type = Type::Rule;
    return block;
}

namespace {

bool isFence(QStringView trimmedLine)
{
    return trimmedLine.startsWith(u"```");
}

// "#" characters followed directly by a space: the level, else 0.
int headingLevel(QStringView trimmedLine)
{
    qsizetype hashes = 0;
    while (hashes < trimmedLine.size() && trimmedLine[hashes] == u'#')
        ++hashes;
    if (hashes == 0 || hashes >= trimmedLine.size() || trimmedLine[hashes] != u' ')
        return 0;
    return int(qMin<qsizetype>(hashes, std::numeric_limits<int>::max()));
}

bool isNumberText(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint c) {
        return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    });
}

// The text after "N. " of a numbered item.
std::optional<QStringView> numberedItem(QStringView trimmedLine)
{
    const qsizetype dot = trimmedLine.indexOf(u'.');
    if (dot <= 0 || dot + 1 >= trimmedLine.size() || trimmedLine[dot + 1] != u' ')
        return std::nullopt;
    if (!isNumberText(trimmedLine.first(dot)))
        return std::nullopt;
    return trimmedLine.sliced(dot + 2);
}

class BlockParser
{
public:
    explicit BlockParser(const std::optional<QString> &dropTitle)
        : m_dropTitle(dropTitle)
    {}

    void take(QStringView line);
    QList<MarkdownBlock> finish();

private:
    void flush();
    void flushParagraph();
    void flushList();
    void flushQuote();
    bool takeImage(QStringView trimmedLine);
    bool repeatsTitle(QStringView text) const;
    void append(MarkdownBlock block);

    const std::optional<QString> &m_dropTitle;
    QList<MarkdownBlock> m_result;
    QStringList m_paragraph;
    QStringList m_items;
    QStringList m_quote;
    bool m_ordered = false;
    std::optional<QStringList> m_code;
    // Kept as blocks are added: looking would read every block again for each picture.
    bool m_onlyHeadings = true;
};

void BlockParser::take(QStringView line)
{
    const QStringView trimmed = MarkdownBlocks::trimmed(line);
    if (m_code) {
        if (isFence(trimmed)) {
            append(MarkdownBlock::code(m_code->join(u'\n')));
            m_code.reset();
        } else {
            m_code->append(line.toString());
        }
        return;
    }
    if (isFence(trimmed)) {
        flush();
        m_code.emplace();
        return;
    }
    if (trimmed.isEmpty()) {
        flush();
        return;
    }
    if (const int level = headingLevel(trimmed)) {
        flush();
        const QStringView text = MarkdownBlocks::trimmed(trimmed.sliced(level));
        if (!(level == 1 && m_result.isEmpty() && repeatsTitle(text)))
            append(MarkdownBlock::heading(level, text.toString()));
        return;
    }
    if (trimmed == u"---" || trimmed == u"***") {
        flush();
        append(MarkdownBlock::rule());
        return;
    }
    if (takeImage(trimmed))
        return;
    if (trimmed.startsWith(u"> ")) {
        flushParagraph();
        flushList();
        m_quote.append(trimmed.sliced(2).toString());
        return;
    }
    if (trimmed.startsWith(u"- ") || trimmed.startsWith(u"* ")) {
        flushParagraph();
        flushQuote();
        m_ordered = false;
        m_items.append(trimmed.sliced(2).toString());
        return;
    }
    if (const auto item = numberedItem(trimmed)) {
        flushParagraph();
        flushQuote();
        m_ordered = true;
        m_items.append(item->toString());
        return;
    }
    flushList();
    flushQuote();
    m_paragraph.append(trimmed.toString());
}

bool BlockParser::takeImage(QStringView trimmed)
{
    if (!trimmed.startsWith(u"![") || !trimmed.contains(u']'))
        return false;
    const qsizetype open = trimmed.indexOf(u'(');
    const qsizetype close = trimmed.lastIndexOf(u')');
    // A ")" before the first "(" leaves no address: the line reads as text.
    if (open < 0 || close <= open)
        return false;
    const QUrl url(trimmed.sliced(open + 1, close - open - 1).toString(), QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid())
        return false;
    flush();
    const qsizetype altEnd = trimmed.indexOf(u']');
    const QStringView alt = trimmed.sliced(2, altEnd - 2);
    if (!(m_onlyHeadings && repeatsTitle(alt)))
        append(MarkdownBlock::image(url, alt.toString()));
    return true;
}

bool BlockParser::repeatsTitle(QStringView text) const
{
    return m_dropTitle && text.compare(*m_dropTitle, Qt::CaseInsensitive) == 0;
}

void BlockParser::append(MarkdownBlock block)
{
    m_onlyHeadings = m_onlyHeadings && block.type == MarkdownBlock::Type::Heading;
    m_result.append(std::move(block));
}

void BlockParser::flush()
{
    flushParagraph();
    flushList();
    flushQuote();
}

void BlockParser::flushParagraph()
{
    if (m_paragraph.isEmpty())
        return;
    append(MarkdownBlock::paragraph(m_paragraph.join(u' ')));
    m_paragraph.clear();
}

void BlockParser::flushList()
{
    if (m_items.isEmpty())
        return;
    append(MarkdownBlock::list(std::exchange(m_items, {}), m_ordered));
}

void BlockParser::flushQuote()
{
    if (m_quote.isEmpty())
        return;
    append(MarkdownBlock::quote(m_quote.join(u' ')));
    m_quote.clear();
}

QList<MarkdownBlock> BlockParser::finish()
{
    // An unclosed fence runs to the end of the text.
    if (m_code)
        append(MarkdownBlock::code(m_code->join(u'\n')));
    m_code.reset();
    flush();
    return std::move(m_result);
}

} // namespace

namespace MarkdownBlocks {

QList<MarkdownBlock> parse(QStringView markdown, const std::optional<QString> &dropTitle)
{
    BlockParser parser(dropTitle);
    qsizetype start = 0;
    while (true) {
        const qsizetype feed = markdown.indexOf(u'\n', start);
        if (feed < 0) {
            parser.take(markdown.sliced(start));
            break;
        }
        QStringView line = markdown.sliced(start, feed - start);
        // A carriage return before the line feed belongs to the break.
        if (line.endsWith(u'\r'))
            line.chop(1);
        parser.take(line);
        start = feed + 1;
    }
    return parser.finish();
}

bool isWhiteSpace(char32_t c)
{
    return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

QStringView trimmed(QStringView text)
{
    // Every space separator lies in the Basic Multilingual Plane.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhiteSpace(text[start].unicode()))
        ++start;
    while (end > start && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(start, end - start);
}

} // namespace MarkdownBlocks

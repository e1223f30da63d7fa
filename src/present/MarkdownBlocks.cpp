/*
 * Splits Markdown text into blocks in one pass over its lines. parse() cuts the text at line feeds
 * and hands each line to BlockParser::take(). take() either adds the line to an open paragraph,
 * list or quote, or flushes them and hands each finished block to the caller's callback; finish()
 * emits whatever is still open. Inside a fence every line is kept as written until the closing
 * fence. The parser also drops a leading title that repeats dropTitle, and reuses one string for
 * headings and pictures that repeat.
 */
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
    // Only the three opening backticks are tested; text after them on the fence line is not kept.
    return trimmedLine.startsWith(u"```");
}

// "#" characters followed directly by a space: the level, else 0.
int headingLevel(QStringView trimmedLine)
{
    // For example "## Notes" gives 2; "#tag" and a bare "###" give 0 and read as paragraph text.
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
    // Whole code points are tested, so digits outside the Basic Multilingual Plane count too; any
    // character with a Unicode numeric type passes, not only ASCII digits.
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint c) {
        return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    });
}

// The text after "N. " of a numbered item.
std::optional<QStringView> numberedItem(QStringView trimmedLine)
{
    // Only the first dot is tried: "1.5 cups" fails because no space follows it, and "a. b" fails
    // because "a" is not numeric.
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
    BlockParser(const std::optional<QString> &dropTitle,
                const std::function<void(MarkdownBlock &&)> &take)
        : m_dropTitle(dropTitle)
        , m_take(take)
    {}

    void take(QStringView line);
    void finish();

private:
    void takeCodeLine(QStringView line);
    void flush();
    void flushParagraph();
    void flushList();
    void flushQuote();
    bool takeImage(QStringView trimmedLine);
    bool repeatsTitle(QStringView text) const;
    void append(MarkdownBlock block);

    // Held by reference: the parser must not outlive the title and callback; parse() keeps both
    // alive for its whole run.
    const std::optional<QString> &m_dropTitle;
    const std::function<void(MarkdownBlock &&)> &m_take;
    // Lines are joined as they come rather than kept one string each until the block ends.
    QString m_paragraph;
    QStringList m_items;
    QString m_quote;
    bool m_ordered = false;
    // Holds a value exactly while inside a fence; an empty value is a fence opened with no lines
    // yet.
    std::optional<QString> m_code;
    qsizetype m_codeLines = 0;
    // The last heading, and the last picture's address and alternative text: a run of blocks
    // that repeat them holds one copy and parses the address once.
    QString m_lastHeading;
    QString m_lastAddress;
    QUrl m_lastUrl;
    QString m_lastAlt;
    // Kept as blocks are added: looking would read every block again for each picture.
    bool m_noBlocks = true;
    bool m_onlyHeadings = true;
};

void appendBlockLine(QString &joined, QStringView line, QChar separator)
{
    // The separator goes between lines only, never before the first.
    if (!joined.isEmpty())
        joined += separator;
    joined += line;
}

// Puts text into last unless last already holds it, so that repeated text shares one string.
bool keepsNewText(QString &last, QStringView text)
{
    // An empty view compares equal to a null string, so the null test makes the first call store
    // even an empty text.
    if (!last.isNull() && text == last)
        return false;
    last = text.toString();
    return true;
}

void BlockParser::take(QStringView line)
{
    const QStringView trimmed = MarkdownBlocks::trimmed(line);
    // Inside a fence only a fence line counts; every other line, blank or Markdown-looking, is
    // kept untrimmed as code.
    if (m_code) {
        if (isFence(trimmed)) {
            append(MarkdownBlock::code(*std::exchange(m_code, std::nullopt)));
            m_codeLines = 0;
        } else {
            takeCodeLine(line);
        }
        return;
    }
    if (isFence(trimmed)) {
        flush();
        m_code.emplace();
        return;
    }
    // A blank line ends any open paragraph, list or quote.
    if (trimmed.isEmpty()) {
        flush();
        return;
    }
    if (const int level = headingLevel(trimmed)) {
        flush();
        const QStringView text = MarkdownBlocks::trimmed(trimmed.sliced(level));
        // Only a level-1 heading before any block is dropped: with dropTitle "Notes", a first "#
        // notes" is skipped, but the same heading after a paragraph is kept.
        if (!(level == 1 && m_noBlocks && repeatsTitle(text))) {
            keepsNewText(m_lastHeading, text);
            append(MarkdownBlock::heading(level, m_lastHeading));
        }
        return;
    }
    if (trimmed == u"---" || trimmed == u"***") {
        flush();
        append(MarkdownBlock::rule());
        return;
    }
    // Tested before quotes and items, so a line that is a picture never joins a paragraph, list or
    // quote.
    if (takeImage(trimmed))
        return;
    // Quote lines are joined with spaces into one block; a paragraph or list ends, but an open
    // quote goes on.
    if (trimmed.startsWith(u"> ")) {
        flushParagraph();
        flushList();
        // The rest of a trimmed "> " line is never empty.
        appendBlockLine(m_quote, trimmed.sliced(2), u' ');
        return;
    }
    // Bulleted and numbered items do not flush each other: "- a" then "1. b" makes one list of two
    // items, and the last item's form decides whether it is ordered.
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
    // A plain line ends any list or quote and joins the paragraph with a space.
    flushList();
    flushQuote();
    appendBlockLine(m_paragraph, trimmed, u' ');
}

void BlockParser::takeCodeLine(QStringView line)
{
    // Code lines may be empty, so the count, not the text, says whether one came before.
    if (m_codeLines++ > 0)
        *m_code += u'\n';
    *m_code += line;
}

bool BlockParser::takeImage(QStringView trimmed)
{
    // The first "(" and the last ")" bound the address; for "![Cat](c.png)" the alt text is "Cat"
    // and the address "c.png".
    if (!trimmed.startsWith(u"![") || !trimmed.contains(u']'))
        return false;
    const qsizetype open = trimmed.indexOf(u'(');
    const qsizetype close = trimmed.lastIndexOf(u')');
    // A ")" before the first "(" leaves no address: the line reads as text.
    if (open < 0 || close <= open)
        return false;
    const QStringView address = trimmed.sliced(open + 1, close - open - 1);
    // The address is parsed again only when it differs from the last picture's.
    if (keepsNewText(m_lastAddress, address))
        m_lastUrl = QUrl(m_lastAddress, QUrl::StrictMode);
    // An empty or invalid address makes the line paragraph text instead; nothing has been flushed
    // yet.
    if (m_lastUrl.isEmpty() || !m_lastUrl.isValid())
        return false;
    flush();
    const qsizetype altEnd = trimmed.indexOf(u']');
    const QStringView alt = trimmed.sliced(2, altEnd - 2);
    keepsNewText(m_lastAlt, alt);
    // m_onlyHeadings starts true, so a picture at the very start, or after headings alone, that
    // repeats the title is dropped.
    if (!(m_onlyHeadings && repeatsTitle(alt)))
        append(MarkdownBlock::image(m_lastUrl, m_lastAlt));
    return true;
}

bool BlockParser::repeatsTitle(QStringView text) const
{
    return m_dropTitle && text.compare(*m_dropTitle, Qt::CaseInsensitive) == 0;
}

void BlockParser::append(MarkdownBlock block)
{
    m_noBlocks = false;
    // Once any other kind of block is added, m_onlyHeadings stays false for the rest of the text.
    m_onlyHeadings = m_onlyHeadings && block.type == MarkdownBlock::Type::Heading;
    m_take(std::move(block));
}

void BlockParser::flush()
{
    flushParagraph();
    flushList();
    flushQuote();
}

void BlockParser::flushParagraph()
{
    // std::exchange hands over the text and leaves the buffer empty for the next block.
    if (!m_paragraph.isEmpty())
        append(MarkdownBlock::paragraph(std::exchange(m_paragraph, {})));
}

void BlockParser::flushList()
{
    if (!m_items.isEmpty())
        append(MarkdownBlock::list(std::exchange(m_items, {}), m_ordered));
}

void BlockParser::flushQuote()
{
    if (!m_quote.isEmpty())
        append(MarkdownBlock::quote(std::exchange(m_quote, {})));
}

void BlockParser::finish()
{
    // An unclosed fence runs to the end of the text.
    if (m_code)
        append(MarkdownBlock::code(*std::exchange(m_code, std::nullopt)));
    flush();
}

} // namespace

namespace MarkdownBlocks {

QList<MarkdownBlock> parse(QStringView markdown, const std::optional<QString> &dropTitle)
{
    QList<MarkdownBlock> blocks;
    // Collects into a list through the callback form, so both forms give the same blocks.
    parse(markdown, dropTitle,
          [&blocks](MarkdownBlock &&block) { blocks.append(std::move(block)); });
    return blocks;
}

void parse(QStringView markdown, const std::optional<QString> &dropTitle,
           const std::function<void(MarkdownBlock &&)> &take)
{
    BlockParser parser(dropTitle, take);
    qsizetype start = 0;
    // A last line without a line feed is still taken; text ending in "\n" ends with one empty
    // line, which only flushes, and empty text is one empty line.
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
    parser.finish();
}

bool isWhiteSpace(char32_t c)
{
    // Most text is ASCII, where the space is the only separator.
    if (c < 0x80)
        return c == U' ' || c == U'\t';
    return u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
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

/*
 * Turns the open, close and text events of an HTML reader into Markdown, one block at a time. Text
 * gathers in `m_line`, with whitespace collapsed and markup characters escaped. Closing a
 * block-level element, or calling `finish`, writes that line to the output with its heading, list
 * or quote prefix, and then writes the block's pictures. A skip depth swallows whole subtrees of
 * unwanted elements, and a pre depth routes text unchanged into a code buffer. Links and pictures
 * draw on one shared address budget, and short unprefixed paragraphs near the top are recorded as
 * possible bylines.
 */
#include "server/articles/MarkdownWriter.h"

#include "server/articles/ContentPicture.h"

#include <QHash>

namespace {

// How an element affects the output. `Other` elements add no block boundary and pass their text
// through.
enum class MarkdownRole {
    Other,
    Skipped,
    PageFrame, // skipped outside an article, a block inside one
    Heading,
    ListItem,
    List,
    Quote,
    Pre,
    Cell,
    Block,
    Mark,
    Picture,
};

// The table is built once, on first use. The lookup is case-sensitive, so names must arrive in
// lower case; any name not in the table is `Other`.
MarkdownRole markdownRoleOf(QByteArrayView name)
{
    static const QHash<QByteArray, MarkdownRole> roles = [] {
        QHash<QByteArray, MarkdownRole> table;
        for (const char *skipped : {"script", "style", "noscript", "template", "svg", "math", "nav",
                                    "aside", "form", "button", "select", "textarea", "iframe",
                                    "object", "canvas", "dialog", "title", "head"})
            table.insert(skipped, MarkdownRole::Skipped);
        for (const char *block :
             {"p", "div", "section", "article", "main", "table", "tr", "dl", "dt", "dd", "figure",
              "figcaption", "br", "hr", "address", "details", "summary"})
            table.insert(block, MarkdownRole::Block);
        for (const char *heading : {"h1", "h2", "h3", "h4", "h5", "h6"})
            table.insert(heading, MarkdownRole::Heading);
        for (const char *mark : {"a", "strong", "b", "em", "i", "code"})
            table.insert(mark, MarkdownRole::Mark);
        table.insert("header", MarkdownRole::PageFrame);
        table.insert("footer", MarkdownRole::PageFrame);
        table.insert("li", MarkdownRole::ListItem);
        table.insert("ul", MarkdownRole::List);
        table.insert("ol", MarkdownRole::List);
        table.insert("blockquote", MarkdownRole::Quote);
        table.insert("pre", MarkdownRole::Pre);
        table.insert("td", MarkdownRole::Cell);
        table.insert("th", MarkdownRole::Cell);
        table.insert("img", MarkdownRole::Picture);
        return table;
    }();
    // `fromRawData` lets the view serve as a hash key without copying its bytes.
    return roles.value(QByteArray::fromRawData(name.data(), name.size()), MarkdownRole::Other);
}

// `takeText` folds each run of these characters into one space.
bool isCollapsedSpace(QChar character)
{
    // What a regular expression's \s matches without Unicode properties.
    return character == u' ' || character == u'\t' || character == u'\n' || character == u'\r' ||
           character == u'\f' || character == u'\v';
}

// These characters get a backslash in page text, so that the text cannot open emphasis, a code
// span or a link.
bool isMarkdownMarkup(QChar character)
{
    return character == u'\\' || character == u'*' || character == u'_' || character == u'`' ||
           character == u'[' || character == u']';
}

} // namespace

namespace MarkdownText {

// Counts the starts of runs of letters and digits. A surrogate pair is joined into one code point,
// so letters outside the BMP count too. For example, "it's 3 o'clock" gives it, s, 3, o, clock: 5.
qint64 countWords(QStringView text)
{
    qint64 count = 0;
    bool inWord = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t code = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        const bool wordCharacter = QChar::isLetterOrNumber(code);
        if (wordCharacter && !inWord)
            ++count;
        inWord = wordCharacter;
    }
    return count;
}

} // namespace MarkdownText

MarkdownWriter::MarkdownWriter(const QUrl &base, qsizetype linkBudget)
    : m_base(base)
    , m_linkBudget(linkBudget)
{}

// Inside a skipped subtree only the depth is counted, so that the matching close can pop it.
// Inside a pre, only pre nesting and line breaks matter.
void MarkdownWriter::open(const HtmlStartTag &tag)
{
    if (m_skipDepth > 0)
        ++m_skipDepth;
    else if (m_preDepth > 0)
        openInPre(tag.name());
    else
        openContent(tag);
}

// Mirrors `open`: the skip and pre states take the close first, so the switch below sees only
// content elements.
void MarkdownWriter::close(QByteArrayView name)
{
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    if (m_preDepth > 0) {
        closeInPre(name);
        return;
    }
    // `article` is also a Block, so after the depth drops the switch still ends its block.
    if (name == "article" && m_articleDepth > 0)
        --m_articleDepth;
    switch (markdownRoleOf(name)) {
    case MarkdownRole::Heading:
    case MarkdownRole::ListItem:
    case MarkdownRole::Block:
    case MarkdownRole::PageFrame:
        endBlock();
        break;
    case MarkdownRole::List:
        endBlock();
        if (!m_lists.isEmpty())
            m_lists.removeLast();
        break;
    case MarkdownRole::Quote:
        endBlock();
        // Clamped, so that a stray `</blockquote>` cannot drive the depth below zero.
        m_quoteDepth = std::max(0, m_quoteDepth - 1);
        break;
    // Marks past `maxOpenMarks` were never stacked. While any are outstanding, a close of any mark
    // kind pays one off instead of closing a stacked mark.
    case MarkdownRole::Mark:
        if (m_marksOverflow > 0)
            --m_marksOverflow;
        else
            closeMark(markKindOf(name));
        break;
    default:
        break;
    }
}

// Skipped text is dropped. Text inside a pre is kept verbatim but still counts toward the word
// total.
void MarkdownWriter::text(const QString &text)
{
    if (m_skipDepth > 0)
        return;
    if (m_preDepth > 0) {
        m_words += MarkdownText::countWords(text);
        m_pre += text;
        return;
    }
    takeText(text);
}

// Must be called after the last event; otherwise the pending line and its pictures never reach
// `m_markdown`.
void MarkdownWriter::finish()
{
    endBlock();
}

// One trailing newline is added only when there is content. Empty output stays a null string.
QString MarkdownWriter::markdown() const
{
    return m_markdown.isEmpty() ? QString() : m_markdown + u'\n';
}

void MarkdownWriter::openContent(const HtmlStartTag &tag)
{
    const QByteArrayView name = tag.name();
    const MarkdownRole role = markdownRoleOf(name);
    // A skipped element, or a header or footer outside any article, starts a skip at depth 1 that
    // covers its whole subtree. Inside an article, header and footer act as plain blocks.
    if (role == MarkdownRole::Skipped || (role == MarkdownRole::PageFrame && m_articleDepth == 0)) {
        m_skipDepth = 1;
        return;
    }
    if (name == "article")
        ++m_articleDepth;
    switch (role) {
    case MarkdownRole::Heading:
        endBlock();
        // The level digit gives the number of hashes: "h3" gives 3, so the prefix is "### ".
        m_prefix = QString(name[1] - '0', u'#') + u' ';
        break;
    case MarkdownRole::ListItem:
        endBlock();
        openListItem();
        break;
    case MarkdownRole::List:
        endBlock();
        // An ordered list starts its counter at 0, and `openListItem` pre-increments it, so the
        // first item is numbered 1.
        m_lists.append(name == "ol" ? 0 : -1);
        break;
    case MarkdownRole::Quote:
        endBlock();
        ++m_quoteDepth;
        break;
    case MarkdownRole::Pre:
        endBlock();
        // Nested pre elements are counted from here, so that only the outermost close ends the
        // code block.
        m_preDepth = 1;
        m_pre.clear();
        break;
    case MarkdownRole::Cell:
        // Cells do not end the block; the row does, as a Block. Cells on a line are joined by a
        // dot only once the line has visible text, so leading empty cells add nothing.
        if (m_lineHasText)
            m_line += QStringLiteral(" · ");
        break;
    case MarkdownRole::Block:
    case MarkdownRole::PageFrame:
        endBlock();
        break;
    case MarkdownRole::Mark:
        openMark(tag);
        break;
    case MarkdownRole::Picture:
        notePicture(tag);
        break;
    default:
        break;
    }
}

// Only names with the Mark role reach this function, so anything other than the five names tested
// here is "code".
MarkdownWriter::MarkKind MarkdownWriter::markKindOf(QByteArrayView name)
{
    if (name == "a")
        return MarkKind::Link;
    if (name == "strong")
        return MarkKind::Strong;
    if (name == "b")
        return MarkKind::Bold;
    if (name == "em")
        return MarkKind::Emphasis;
    if (name == "i")
        return MarkKind::Italic;
    return MarkKind::Code;
}

// Records where in `m_line` the mark began, so that `closeMark` can wrap everything written since.
// A missing href becomes an empty string, which `linkTarget` refuses.
void MarkdownWriter::openMark(const HtmlStartTag &tag)
{
    if (m_marks.size() == maxOpenMarks) {
        ++m_marksOverflow;
        return;
    }
    m_marks.append(
        {markKindOf(tag.name()), m_line.size(), tag.attribute("href").value_or(QString())});
}

// The list is ordered only if the innermost list is an ol. Nesting deeper than `maxListDepth`
// shares the deepest indent: three nested lists give levels 2 and 4 spaces, and five nested lists
// give the same. An li outside any list is a bullet with no indent.
void MarkdownWriter::openListItem()
{
    const bool ordered = !m_lists.isEmpty() && m_lists.last() >= 0;
    const qsizetype levels = std::clamp<qsizetype>(m_lists.size() - 1, 0, maxListDepth - 1);
    const QString indent(2 * levels, u' ');
    if (ordered)
        m_prefix = indent + QString::number(++m_lists.last()) + QStringLiteral(". ");
    else
        m_prefix = indent + QStringLiteral("- ");
    m_listItem = true;
}

// Finds the latest open mark of the same kind, so `</b>` does not close `<strong>`. Marks opened
// above it are dropped unwrapped, and their text stays plain. A close with no matching mark
// changes nothing.
void MarkdownWriter::closeMark(MarkKind kind)
{
    qsizetype index = m_marks.size() - 1;
    while (index >= 0 && m_marks[index].kind != kind)
        --index;
    if (index < 0)
        return;
    const Mark mark = m_marks[index];
    m_marks.resize(index);
    // When `wrapped` gives nothing, the text already in the line stays as plain text.
    if (const std::optional<QString> replacement = wrapped(mark, m_line.mid(mark.position))) {
        // In place: the text before the mark is not copied again.
        m_line.truncate(mark.position);
        m_line += *replacement;
    }
}

// Trims the inner text so the markers hug the words, and keeps one space outside them where the
// inner text had one. For example, " bold " becomes " **bold** ". Whitespace-only content gives
// nothing.
std::optional<QString> MarkdownWriter::wrapped(const Mark &mark, const QString &inner)
{
    const QString trimmed = inner.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString body;
    switch (mark.kind) {
    case MarkKind::Link: {
        const std::optional<QString> target = linkTarget(mark.href);
        if (!target)
            return std::nullopt;
        body = u'[' + trimmed + QStringLiteral("](") + *target + u')';
        break;
    }
    case MarkKind::Code:
        // Every backslash is stripped, including those `takeText` put before markup characters,
        // because a code span shows escapes literally.
        body = u'`' + QString(trimmed).remove(u'\\') + u'`';
        break;
    case MarkKind::Strong:
    case MarkKind::Bold:
        body = QStringLiteral("**") + trimmed + QStringLiteral("**");
        break;
    case MarkKind::Emphasis:
    case MarkKind::Italic:
        body = u'_' + trimmed + u'_';
        break;
    }
    const QString before = inner.startsWith(u' ') ? QStringLiteral(" ") : QString();
    const QString after = inner.endsWith(u' ') ? QStringLiteral(" ") : QString();
    return before + body + after;
}

// The address is resolved against the page's base. Only http and https targets are kept; anything
// else leaves the anchor text plain.
std::optional<QString> MarkdownWriter::linkTarget(const QString &href)
{
    // Once the budget is spent no address is worked out again.
    if (href.isEmpty() || m_linkBudget <= 0)
        return std::nullopt;
    const QUrl target = m_base.resolved(QUrl(href));
    const QString scheme = target.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return spendAddress(target);
}

// All or nothing: an address longer than the remaining budget is refused without being charged, so
// a later, shorter one may still fit. For example, with a budget of 50, a 60-character address is
// refused and the budget stays 50; a 30-character one then leaves 20.
std::optional<QString> MarkdownWriter::spendAddress(const QUrl &target)
{
    // Brackets are left as they are by the encoding, and one would end the Markdown
    // destination early: they are written escaped, which names the same address.
    const QString encoded = QString::fromLatin1(target.toEncoded())
                                .replace(u'(', QStringLiteral("%28"))
                                .replace(u')', QStringLiteral("%29"));
    // Relative addresses grow by the page's own: past the budget a link stays plain text and
    // a picture is left out.
    if (encoded.size() > m_linkBudget)
        return std::nullopt;
    m_linkBudget -= encoded.size();
    return encoded;
}

// `ContentPicture` decides the address and the alt text. The picture waits in `m_pictures` until
// the current block ends.
void MarkdownWriter::notePicture(const HtmlStartTag &tag)
{
    if (m_linkBudget <= 0)
        return;
    const std::optional<QUrl> address = ContentPicture::addressOf(tag, m_base);
    const std::optional<QString> target = address ? spendAddress(*address) : std::nullopt;
    if (target)
        m_pictures.append(QStringLiteral("![") + ContentPicture::altOf(tag) + QStringLiteral("](") +
                          *target + u')');
}

// Each picture is a block of its own. Passing false separates it by a blank line and ends any run
// of list items.
void MarkdownWriter::writePictures()
{
    for (const QString &picture : std::as_const(m_pictures)) {
        startBlock(false);
        m_markdown += picture;
    }
    m_pictures.clear();
}

// Other tags are ignored here, but their text still enters the code. Block elements start a new
// line unless the code already ends with one.
void MarkdownWriter::openInPre(QByteArrayView name)
{
    if (name == "pre")
        ++m_preDepth;
    else if (name == "br")
        m_pre += u'\n';
    else if (markdownRoleOf(name) == MarkdownRole::Block && !m_pre.endsWith(u'\n'))
        m_pre += u'\n'; // a page that leaves its code block open goes on in it, a block a line
}

// Closes other than pre change nothing inside a code block. Only the close that brings the depth
// to zero writes the block.
void MarkdownWriter::closeInPre(QByteArrayView name)
{
    if (name == "pre" && --m_preDepth == 0)
        endPre();
}

// The plain copy is kept only for blocks that may still count as leads, and each chunk adds at
// most `2 * longestLead` characters. Whitespace is collapsed within each chunk only; a space
// doubled across chunks is folded later by `simplified` in `endBlock`.
void MarkdownWriter::takeText(const QString &text)
{
    m_words += MarkdownText::countWords(text);
    m_line.reserve(m_line.size() + text.size());
    // Past a lead's length the plain text is not needed: the line is no byline.
    if (m_blocks < leadBlocks && m_plain.size() <= 2 * longestLead)
        m_plain += text.left(2 * longestLead);
    bool inSpace = false;
    for (const QChar character : text) {
        if (isCollapsedSpace(character)) {
            if (!inSpace)
                m_line += u' ';
            inSpace = true;
            continue;
        }
        inSpace = false;
        if (isMarkdownMarkup(character))
            m_line += u'\\';
        m_line += character;
        // `isSpace` covers more than the collapsed characters, so a line of only non-breaking
        // spaces does not count as text, and a cell after it gets no separator.
        m_lineHasText = m_lineHasText || !character.isSpace();
    }
}

// Newlines at both ends are stripped, while inner blank lines and indentation stay. Code that is
// only whitespace writes no block.
void MarkdownWriter::endPre()
{
    qsizetype from = 0;
    qsizetype to = m_pre.size();
    while (from < to && m_pre[from] == u'\n')
        ++from;
    while (to > from && m_pre[to - 1] == u'\n')
        --to;
    const QStringView code = QStringView(m_pre).mid(from, to - from);
    if (!code.trimmed().isEmpty()) {
        startBlock(false);
        m_markdown += QStringLiteral("```\n");
        m_markdown += code;
        m_markdown += QStringLiteral("\n```");
    }
    m_pre.clear();
}

// `simplified` trims the line and folds every internal whitespace run. The quote prefix is capped
// at `maxQuoteDepth` markers. Pictures are written even when the text is empty. Marks still open
// are dropped here, so emphasis that spans blocks is lost.
void MarkdownWriter::endBlock()
{
    const QString text = m_line.simplified();
    if (!text.isEmpty()) {
        startBlock(m_listItem);
        const qsizetype from = m_markdown.size();
        const int quotes = std::min(m_quoteDepth, maxQuoteDepth);
        if (quotes > 0)
            m_markdown += QString(quotes, u'>') + u' ';
        m_markdown += m_prefix;
        m_markdown += text;
        // Only blocks without a prefix or quote can be leads, so the recorded range holds nothing
        // but the paragraph's text.
        if (quotes == 0 && m_prefix.isEmpty())
            noteLeadParagraph(from);
    }
    writePictures();
    m_line.clear();
    m_lineHasText = false;
    m_plain.clear();
    m_prefix.clear();
    m_listItem = false;
    m_marks.clear();
    m_marksOverflow = 0;
}

// `startBlock` has already counted this block, so with `leadBlocks` at 16, blocks 1 to 16 qualify.
// `from` is taken after the separator, so the range spans exactly the block's text.
void MarkdownWriter::noteLeadParagraph(qsizetype from)
{
    const QString plain = m_plain.simplified();
    if (m_blocks <= leadBlocks && !plain.isEmpty() && plain.size() <= longestLead)
        m_leadParagraphs.append({from, m_markdown.size(), plain});
}

// Blocks are separated by a blank line; consecutive list items get a single newline. Pictures and
// code blocks also count toward `m_blocks`.
void MarkdownWriter::startBlock(bool listItem)
{
    if (!m_markdown.isEmpty())
        m_markdown +=
            listItem && m_lastBlockListItem ? QStringLiteral("\n") : QStringLiteral("\n\n");
    m_lastBlockListItem = listItem;
    ++m_blocks;
}

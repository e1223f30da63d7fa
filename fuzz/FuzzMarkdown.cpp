// The article reader's Markdown: blocks, their segments and the inline forms of each.

#include "FuzzSupport.h"
#include "present/MarkdownBlocks.h"
#include "present/MarkdownInline.h"
#include "present/MarkdownSegments.h"

#include <cstring>

using FuzzSupport::require;

namespace {

void checkInline(QStringView source, const InlineText &parsed)
{
    // Runs must tile the text: each starts where the previous ended and is non-empty; runs (0,3)
    // and (3,2) cover a text of length 5.
    qsizetype covered = 0;
    for (const InlineRun &run : parsed.runs) {
        require(run.start == covered && run.length > 0, "runs follow one another without gaps");
        covered += run.length;
        // Any scheme beginning with "http", such as http or https, may keep a link.
        require(run.link.isEmpty() || run.link.scheme().startsWith(u"http"),
                "only web links keep their target");
    }
    require(covered == parsed.text.size(), "runs cover the whole text");
    // Escapes, entities, delimiters and brackets only ever take characters away.
    require(parsed.text.size() <= source.size(), "the inline forms add no text");
}

void checkSegment(const MarkdownSegment &segment)
{
    // A list segment holds one inline parse per item, and each item is checked on its own; the
    // size limit is checked only for non-list segments.
    if (segment.block.type == MarkdownBlock::Type::List) {
        require(segment.inlines.size() == segment.block.items.size(), "one inline per item");
        for (qsizetype item = 0; item < segment.inlines.size(); ++item)
            checkInline(segment.block.items[item], segment.inlines[item]);
        return;
    }
    require(segment.block.text.size() <= MarkdownSegments::limit, "a segment fits the limit");
    if (!segment.inlines.isEmpty())
        checkInline(segment.block.text, segment.inlines.first());
}

// The segments of one block, put back together, are the block: its text, or its items.
void checkPieces(const MarkdownBlock &block, const QList<MarkdownSegment> &pieces)
{
    QString text;
    QStringList items;
    for (const MarkdownSegment &piece : pieces) {
        require(piece.block.type == block.type, "a block's segments keep its form");
        text += piece.block.text;
        items += piece.block.items;
        // items already includes this piece, so a 5-item list split 3+2 gives the second piece
        // firstNumber 5 - 2 + 1 = 4 and listLength 5.
        if (block.type == MarkdownBlock::Type::List)
            require(piece.listLength == block.items.size() &&
                        piece.firstNumber == items.size() - piece.block.items.size() + 1,
                    "list segments number their items as the whole list does");
    }
    if (block.type == MarkdownBlock::Type::List)
        require(items == block.items, "list segments hold the list's items");
    else if (block.type != MarkdownBlock::Type::Code)
        require(text == block.text, "text segments hold the block's text");
}

void checkSegments(const QList<MarkdownBlock> &blocks, const QList<MarkdownSegment> &segments)
{
    qsizetype next = 0;
    for (const MarkdownBlock &block : blocks) {
        // A block's group is one segment that is not joined, followed by the joined ones; segments
        // [A, B joined, C] over two blocks give the groups [A, B] and [C].
        require(next < segments.size() && !segments[next].joined, "each block starts a segment");
        qsizetype end = next + 1;
        while (end < segments.size() && segments[end].joined)
            ++end;
        checkPieces(block, segments.mid(next, end - next));
        for (qsizetype index = next; index < end; ++index)
            checkSegment(segments[index]);
        next = end;
    }
    require(next == segments.size(), "no segment is left over");
}

// Leaving out a title only takes away headings and pictures.
void checkTitleDropped(const QList<MarkdownBlock> &all, const QList<MarkdownBlock> &titled)
{
    qsizetype next = 0;
    for (const MarkdownBlock &block : all) {
        // Blocks are matched in order against the titled parse; any block skipped must be a
        // heading or a picture.
        if (next < titled.size() && titled[next] == block) {
            ++next;
            continue;
        }
        require(block.type == MarkdownBlock::Type::Heading ||
                    block.type == MarkdownBlock::Type::Image,
                "only a heading or a picture is left out for the title");
    }
    require(next == titled.size(), "the titled blocks are the others in order");
}

// The text of the first heading or picture: the title a page would most likely repeat.
std::optional<QString> likelyTitle(const QList<MarkdownBlock> &blocks)
{
    for (const MarkdownBlock &block : blocks) {
        if (block.type == MarkdownBlock::Type::Heading || block.type == MarkdownBlock::Type::Image)
            return block.text.toUpper();
    }
    return std::nullopt;
}

void checkArticle(const QString &markdown)
{
    const QList<MarkdownBlock> blocks = MarkdownBlocks::parse(markdown);
    checkSegments(blocks, MarkdownSegments::of(blocks));
    if (const auto title = likelyTitle(blocks))
        checkTitleDropped(blocks, MarkdownBlocks::parse(markdown, title));
    // The whole source is also parsed as one inline text, whatever its blocks are.
    checkInline(markdown, MarkdownInline::parse(markdown));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkArticle(QString::fromUtf8(FuzzSupport::bytesOf(data, size)));
    // The same bytes as UTF-16 reach what decoded UTF-8 never holds: lone surrogates.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    checkArticle(units);
    return 0;
}

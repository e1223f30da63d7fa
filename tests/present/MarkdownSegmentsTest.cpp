/*
 * Checks how MarkdownSegments cuts text at spaces and splits long blocks into joined pieces that
 * carry list numbering across parts. It also checks that each block is paired with its inline
 * text, so parse(text) equals of(MarkdownBlocks::parse(text)) and the pieces of a cut paragraph
 * join back to the trimmed text.
 */
#include "present/MarkdownSegments.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkdownSegments, CutsTextAtTheLastSpaceBeforeTheLimit)
{
    // With limit 8, "one two three" is cut after the space at index 7, which stays in the first
    // piece. With no space, pieces are cut hard at the limit. The emoji's two UTF-16 units at
    // indexes 2 and 3 are never split, so the first piece ends at 2 and the next takes three
    // units.
    const struct
    {
        QString text;
        qsizetype limit;
        QStringList expected;
    } cases[] = {
        {"short", 10, {"short"}},
        {"one two three", 8, {"one two ", "three"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {u"ab😀cd"_qs, 3, {"ab", u"😀c"_qs, "d"}},
    };
    for (const auto &[text, limit, expected] : cases)
        EXPECT_EQ(MarkdownSegments::cutAtSpaces(text, limit), expected) << text.toStdString();
}

TEST(MarkdownSegments, CutsLongBlocksIntoJoinedPieces)
{
    const QString word = QStringLiteral("word ");
    const QList<MarkdownSegment> paragraph =
        MarkdownSegments::of({MarkdownBlock::paragraph(word.repeated(10000))});
    // Ten thousand five-character words, 50,000 characters in all, come out as four pieces; the
    // first is not joined and the last is.
    ASSERT_EQ(paragraph.size(), 4);
    EXPECT_FALSE(paragraph[0].joined);
    EXPECT_TRUE(paragraph[3].joined);
    EXPECT_EQ(paragraph[1].inlines.size(), 1);

    const QList<MarkdownSegment> code =
        MarkdownSegments::of({MarkdownBlock::code(QStringLiteral("line\n").repeated(10000))});
    ASSERT_EQ(code.size(), 4);
    // The second code piece begins at the start of a line.
    EXPECT_TRUE(code[1].block.text.startsWith(u"line\nline"));

    QStringList items;
    for (int i = 0; i < 2000; ++i)
        items.append(QStringLiteral("item number %1").arg(i));
    const QList<MarkdownSegment> list = MarkdownSegments::of({MarkdownBlock::list(items, true)});
    ASSERT_GT(list.size(), 1);
    // The second part's numbering picks up one past the first part's last item.
    EXPECT_EQ(list[1].firstNumber, list[0].block.items.size() + 1);
    EXPECT_TRUE(list[1].joined && list[1].block.ordered);
    // Every part knows the whole list's length, so their numbers share one column.
    EXPECT_EQ(list[0].listLength, 2000);
    EXPECT_EQ(list.last().listLength, 2000);
}

// What the inline reader makes of a segment's own text or items.
QList<InlineText> inlinesOf(const MarkdownBlock &block)
{
    QList<InlineText> inlines;
    switch (block.type) {
    case MarkdownBlock::Type::List:
        for (const QString &item : block.items)
            inlines.append(MarkdownInline::parse(item));
        break;
    case MarkdownBlock::Type::Heading:
    case MarkdownBlock::Type::Paragraph:
    case MarkdownBlock::Type::Quote:
        inlines.append(MarkdownInline::parse(block.text));
        break;
    // Code, pictures and rules have no inline text.
    default:
        break;
    }
    return inlines;
}

// Each segment keeps its own block and inline text, however many segments before it had the
// same text, a text of the same length or the same picture.
TEST(MarkdownSegments, RepeatedAndLookalikeBlocksKeepTheirOwnParts)
{
    const char *texts[] = {
        "# a\n# a\n## a\n# b\n# *a*\n# *a*\n",
        "ab\n\ncd\n\nab\n\n**\n\n",
        "- a\n- b\n- a\n- *b*\n\n> a\n> a\n\n> a a\n",
        "![a](https://e.com/x.png)\n![a](https://e.com/x.png)\na\n\n![b](https://e.com/x.png)\n",
        "```\nab\n```\n```\nab\n```\n---\n---\n",
    };
    for (const char *text : texts) {
        const QList<MarkdownBlock> blocks = MarkdownBlocks::parse(QString::fromUtf8(text));
        const QList<MarkdownSegment> segments = MarkdownSegments::parse(QString::fromUtf8(text));
        ASSERT_EQ(segments.size(), blocks.size()) << text;
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(segments[i].block, blocks[i]) << text;
            EXPECT_EQ(segments[i].inlines, inlinesOf(blocks[i])) << text;
        }
        // Parsing text directly and segmenting already parsed blocks must give the same segments.
        EXPECT_EQ(MarkdownSegments::of(blocks), segments) << text;
    }
}

TEST(MarkdownSegments, CutPiecesKeepTheirOwnInlineText)
{
    const QString texts[] = {QStringLiteral("word ").repeated(10000),
                             QStringLiteral("word *w* ").repeated(4000)};
    for (const QString &text : texts) {
        const QList<MarkdownSegment> segments = MarkdownSegments::parse(text);
        ASSERT_GT(segments.size(), 1);
        QString joined;
        for (const MarkdownSegment &segment : segments) {
            joined += segment.block.text;
            EXPECT_EQ(segment.inlines, inlinesOf(segment.block));
        }
        // The pieces joined in order give the whole text with its ends trimmed, so no character is
        // lost or doubled at a cut.
        EXPECT_EQ(joined, text.trimmed());
    }
}

} // namespace

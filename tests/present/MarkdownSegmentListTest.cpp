/*
 * Checks MarkdownSegmentList, which stores consecutive equal segments as one run. Its size counts
 * segments while runs() counts runs. Iteration must give each segment back in parse order across
 * more than 1024 runs, and every field of a segment must survive being stored and converted back
 * to a list.
 */
#include "common/QtPrinters.h"
#include "present/MarkdownSegments.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkdownSegmentList, HoldsARunOfEqualSegmentsOnce)
{
    // The first case has 1,400 segments in two runs. Alternating headings give a run each. The
    // level-two heading differs from the two level-one ones, so three segments make two runs.
    const struct
    {
        QString text;
        qsizetype size;
        qsizetype runs;
    } cases[] = {
        {QStringLiteral("# a\n").repeated(1000) + QStringLiteral("![](b)\n").repeated(400), 1400,
         2},
        {QStringLiteral("# a\n# b\n").repeated(10), 20, 20},
        {QStringLiteral("# a\n# a\n\n## a\n"), 3, 2},
        // A long paragraph's middle pieces are cut alike; its first and last differ.
        {QStringLiteral("word ").repeated(10000), 4, 3},
    };
    for (const auto &[text, size, runs] : cases) {
        const MarkdownSegmentList segments = MarkdownSegments::parse(text);
        EXPECT_EQ(segments.size(), size) << text.left(40).toStdString();
        EXPECT_EQ(segments.runs(), runs) << text.left(40).toStdString();
    }
}

// Enough runs that the list takes its room part way through.
QString manyRunsText()
{
    // Each round adds one to three copies of a heading followed by a picture, so runs alternate
    // and number several thousand.
    QString text;
    for (int i = 0; i < 3000; ++i) {
        text += QStringLiteral("# h%1\n").arg(i % 7).repeated(i % 3 + 1);
        text += QStringLiteral("![p](https://e.com/%1.png)\n").arg(i % 5);
    }
    return text;
}

TEST(MarkdownSegmentList, GivesEverySegmentInOrder)
{
    const QString text = manyRunsText();
    const QList<MarkdownBlock> blocks = MarkdownBlocks::parse(text);
    const MarkdownSegmentList segments = MarkdownSegments::parse(text);
    // Fails outright if the text gave too few runs to cross that point, instead of passing without
    // testing it.
    ASSERT_GT(segments.runs(), 1024);
    EXPECT_EQ(segments.size(), blocks.size());
    auto segment = segments.begin();
    for (const MarkdownBlock &block : blocks) {
        ASSERT_NE(segment, segments.end());
        // Compares only the block, since inline text is checked by the field round-trip test
        // below.
        EXPECT_EQ((*segment++).block, block);
    }
    EXPECT_EQ(segment, segments.end());
}

// Every field survives being held in the shared tables: texts that differ from their block's
// and texts that repeat it, runs with links, items, addresses and list numbering.
TEST(MarkdownSegmentList, GivesBackEveryFieldOfWhatItHolds)
{
    const QUrl link(QStringLiteral("https://example.com/a"));
    const InlineRun linked{.start = 0, .length = 2, .strong = true, .link = link};
    const InlineRun plain{.start = 2, .length = 3, .emphasis = true};
    MarkdownSegment heading{.block = MarkdownBlock::heading(2, QStringLiteral("[ab](x)cde"))};
    heading.inlines = {{QStringLiteral("abcde"), {linked, plain}}};
    MarkdownSegment paragraph{.block = MarkdownBlock::paragraph(QStringLiteral("same")),
                              .joined = true};
    paragraph.inlines = {{QStringLiteral("same"), {{.start = 0, .length = 4}}}};
    MarkdownSegment list{
        .block = MarkdownBlock::list({QStringLiteral("*one*"), QStringLiteral("two")}, true),
        .joined = true,
        .firstNumber = 7,
        .listLength = 12};
    list.inlines = {{QStringLiteral("one"), {{.start = 0, .length = 3, .emphasis = true}}},
                    {QStringLiteral("two"), {{.start = 0, .length = 3, .code = true}}}};
    // The two equal paragraphs in a row share one run, so eight segments make seven runs.
    const QList<MarkdownSegment> segments{
        heading,
        paragraph,
        paragraph,
        list,
        {.block = MarkdownBlock::image(QUrl(QStringLiteral("https://example.com/p.png")),
                                       QStringLiteral("alt"))},
        {.block = MarkdownBlock::code(QStringLiteral("int a;\nint b;"))},
        {.block = MarkdownBlock::rule()},
        {.block = MarkdownBlock::quote(QString())},
    };
    MarkdownSegmentList held;
    // Each segment is copied out of the list and moved in, leaving the list intact for the
    // comparison.
    for (MarkdownSegment segment : segments)
        held.append(std::move(segment));
    EXPECT_EQ(held.runs(), segments.size() - 1);
    EXPECT_EQ(QList<MarkdownSegment>(held), segments);
}

} // namespace

#include "common/QtPrinters.h"
#include "present/MarkdownSegments.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkdownSegmentList, HoldsARunOfEqualSegmentsOnce)
{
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
    ASSERT_GT(segments.runs(), 1024);
    EXPECT_EQ(segments.size(), blocks.size());
    auto segment = segments.begin();
    for (const MarkdownBlock &block : blocks) {
        ASSERT_NE(segment, segments.end());
        EXPECT_EQ(segment++->block, block);
    }
    EXPECT_EQ(segment, segments.end());
}

} // namespace

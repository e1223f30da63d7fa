#include "present/MarkdownSegments.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkdownSegments, CutsTextAtTheLastSpaceBeforeTheLimit)
{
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
    ASSERT_EQ(paragraph.size(), 4);
    EXPECT_FALSE(paragraph[0].joined);
    EXPECT_TRUE(paragraph[3].joined);
    EXPECT_EQ(paragraph[1].inlines.size(), 1);

    const QList<MarkdownSegment> code =
        MarkdownSegments::of({MarkdownBlock::code(QStringLiteral("line\n").repeated(10000))});
    ASSERT_EQ(code.size(), 4);
    EXPECT_TRUE(code[1].block.text.startsWith(u"line\nline"));

    QStringList items;
    for (int i = 0; i < 2000; ++i)
        items.append(QStringLiteral("item number %1").arg(i));
    const QList<MarkdownSegment> list = MarkdownSegments::of({MarkdownBlock::list(items, true)});
    ASSERT_GT(list.size(), 1);
    EXPECT_EQ(list[1].firstNumber, list[0].block.items.size() + 1);
    EXPECT_TRUE(list[1].joined && list[1].block.ordered);
    // Every part knows the whole list's length, so their numbers share one column.
    EXPECT_EQ(list[0].listLength, 2000);
    EXPECT_EQ(list.last().listLength, 2000);
}

} // namespace

/*
 * Checks MarkdownPreview. lines splits text into at most a given number of lines, headingLevel
 * reads one to three leading hashes, and rows turns lines into title, heading, bullet, quote,
 * plain or gap rows.
 */
#include "ui/cards/MarkdownPreview.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Row = MarkdownPreview::Row;
using Kind = Row::Kind;
using Rows = QList<Row>;

} // namespace

// Lets gtest print a Row in failures as its kind number, level and text. It sits outside the
// anonymous namespace so gtest can find it for Row.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << "row(" << int(row.kind) << ", " << row.level << ", " << row.text.toStdString() << ')';
}

namespace {

// A line made only of hashtags becomes empty, while "## Notes" and "#1 priority" stay. A limit
// keeps that many lines, and a limit of zero keeps none. \r\n ends a line but a lone \r does not,
// and a trailing break leaves an empty last line.
TEST(MarkdownPreview, EmptiesHashtagLinesAndKeepsTheLimit)
{
    const struct
    {
        const char *text;
        std::optional<int> limit;
        QStringList expected;
    } cases[] = {
        {"#recipes #travel\n## Notes\n#1 priority", {}, {"", "## Notes", "#1 priority"}},
        {"a\n\nb", 2, {"a", ""}},
        {"#tag\r\nnext\r\n", {}, {"", "next", ""}},
        {"a\rb", {}, {"a\rb"}},
        {"", {}, {""}},
        {"x\ny", 0, {}},
    };
    for (const auto &[text, limit, expected] : cases)
        EXPECT_EQ(MarkdownPreview::lines(QString::fromUtf8(text), limit), expected) << text;
}

// A heading needs one to three hashes followed by a space. Four hashes, no space, a lone hash or a
// tab after the hashes give no level.
TEST(MarkdownPreview, ReadsHeadingLevels)
{
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"# A", 1}, {"### C", 3}, {"#### Deep", {}}, {"#tag", {}}, {"#", {}}, {"##\tTab", {}},
    };
    for (const auto &[line, level] : cases)
        EXPECT_EQ(MarkdownPreview::headingLevel(QString::fromUtf8(line)), level) << line;
}

// With showsTitle, the first plain line becomes the title, but a heading stays a heading row.
// Blank lines, whitespace-only lines and hashtag lines before the title become gaps. Task boxes
// and * bullets become plain bullets, while four hashes and numbered items stay plain text.
TEST(MarkdownPreview, ChoosesEachLinesRow)
{
    const struct
    {
        const char *text;
        bool showsTitle;
        Rows expected;
    } cases[] = {
        {"Shopping\n- milk", false, {{Kind::Bullet, 0, "milk"}}},
        {"Shopping\n- milk", true, {{Kind::Title, 0, "Shopping"}, {Kind::Bullet, 0, "milk"}}},
        {"# Title\nbody", false, {{Kind::Heading, 1, "Title"}, {Kind::Plain, 0, "body"}}},
        {"# Title\nbody", true, {{Kind::Heading, 1, "Title"}, {Kind::Plain, 0, "body"}}},
        {"\n- milk\n- eggs",
         false,
         {{Kind::Gap}, {Kind::Bullet, 0, "milk"}, {Kind::Bullet, 0, "eggs"}}},
        {"> quoted\nafter", false, {{Kind::Quote, 0, "quoted"}, {Kind::Plain, 0, "after"}}},
        {"#### Deep\nafter", false, {{Kind::Plain, 0, "#### Deep"}, {Kind::Plain, 0, "after"}}},
        {"#### Deep", true, {{Kind::Plain, 0, "#### Deep"}}},
        {"\n  \nFirst", true, {{Kind::Gap}, {Kind::Gap}, {Kind::Title, 0, "First"}}},
        {"- [x] Done\n- [ ] Open\n* star",
         true,
         {{Kind::Bullet, 0, "Done"}, {Kind::Bullet, 0, "Open"}, {Kind::Bullet, 0, "star"}}},
        {"> quoted\n1. First", true, {{Kind::Quote, 0, "quoted"}, {Kind::Plain, 0, "1. First"}}},
        {"#a #b\nTitle", true, {{Kind::Gap}, {Kind::Title, 0, "Title"}}},
    };
    for (const auto &[text, showsTitle, expected] : cases)
        EXPECT_EQ(MarkdownPreview::rows(QString::fromUtf8(text), {}, showsTitle), expected) << text;
}

// With a limit of one, only the first line is read and it is cut to lineLength. With no limit,
// every line is kept whole, a megabyte included.
TEST(MarkdownPreview, AShortPreviewReadsOnlyItsLinesAndTheWholeOneReadsEverything)
{
    const QString megabyte = QString(1 << 20, u'x');
    const QString text = megabyte + u'\n' + megabyte + QStringLiteral("\nlast");
    const QStringList few = MarkdownPreview::lines(text, 1);
    ASSERT_EQ(few.size(), 1);
    EXPECT_EQ(few[0].size(), MarkdownPreview::lineLength);
    const QStringList all = MarkdownPreview::lines(text, {});
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[1].size(), megabyte.size());
    EXPECT_EQ(all[2], u"last");
}

// The fourth argument, false, marks a continuing part, so the first plain line stays plain instead
// of becoming a title.
TEST(MarkdownPreview, APartThatGoesOnHasNoTitle)
{
    using Kind = MarkdownPreview::Row::Kind;
    EXPECT_EQ(MarkdownPreview::rows(u"Plain\n- item", {}, true, false),
              (QList<MarkdownPreview::Row>{{Kind::Plain, 0, "Plain"}, {Kind::Bullet, 0, "item"}}));
}

} // namespace

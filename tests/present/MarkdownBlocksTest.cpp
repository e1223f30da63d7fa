/*
 * Table-driven checks of MarkdownBlocks::parse. They cover which lines make each block form, how a
 * heading or picture that repeats a given title is dropped from the start, and how carriage
 * returns are read. They also check that repeated blocks stay separate and that very large or
 * deeply nested input still parses. A printer turns each block into a short readable form, so a
 * failed comparison shows what was parsed.
 */
#include "present/MarkdownBlocks.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Blocks = QList<MarkdownBlock>;
using B = MarkdownBlock;

void PrintBlock(const MarkdownBlock &block, std::ostream *out)
{
    // The names follow the order of MarkdownBlock::Type values, because the type is used as the
    // index. Text is cut to 60 characters to keep failure output short.
    static const char *names[] = {"heading", "paragraph", "list", "quote", "code", "image", "rule"};
    *out << names[int(block.type)] << '(';
    if (block.type == MarkdownBlock::Type::Heading)
        *out << block.level << ", ";
    if (block.type == MarkdownBlock::Type::List)
        *out << (block.ordered ? "ordered " : "bulleted ")
             << block.items.join(QStringLiteral(" | ")).toStdString();
    if (block.type == MarkdownBlock::Type::Image)
        *out << block.url.toString().toStdString() << ", ";
    *out << block.text.left(60).toStdString() << ')';
}

} // namespace

// Kept outside the anonymous namespace so that gtest's unqualified PrintTo lookup finds it for
// MarkdownBlock values.
void PrintTo(const MarkdownBlock &block, std::ostream *out)
{
    PrintBlock(block, out);
}

namespace {

QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text));
}

struct Case
{
    const char *markdown;
    Blocks expected;
    std::optional<QString> dropTitle = std::nullopt;
};

TEST(MarkdownBlocks, ParsesEachBlockForm)
{
    // Rows to note: seven hashes still make a heading, while a tab or no space after the hash does
    // not. Three dashes or stars make a rule, but four dashes or three underscores do not. Lines
    // with mixed markers join one list whose ordered flag follows its last item, and a blank line
    // splits lists. Numerals of other scripts, a Roman numeral sign and a fraction number an item.
    // An unclosed fence runs to the end, text after a picture is dropped, and a table stays a
    // paragraph.
    const Case cases[] = {
        {"", {}},
        {"\n \t\n\u3000\n", {}},
        {"## Notes", {B::heading(2, "Notes")}},
        {"####### Deep", {B::heading(7, "Deep")}},
        {"#\tTab", {B::paragraph("#\tTab")}},
        {"#Title\n#", {B::paragraph("#Title #")}},
        {"#  Spaced  \t", {B::heading(1, "Spaced")}},
        {"---\n***\n----", {B::rule(), B::rule(), B::paragraph("----")}},
        {"___\n- - -", {B::paragraph("___"), B::list({"- -"}, false)}},
        {"- a\n1. b", {B::list({"a", "b"}, true)}},
        {"1. a\n* b", {B::list({"a", "b"}, false)}},
        {"- a\n\n- b", {B::list({"a"}, false), B::list({"b"}, false)}},
        {"10. Ten", {B::list({"Ten"}, true)}},
        {"٣. Arabic-Indic\nⅫ. Roman\n½. Half", {B::list({"Arabic-Indic", "Roman", "Half"}, true)}},
        {"1.5 million\n3.14. x\n1.\n.5 x", {B::paragraph("1.5 million 3.14. x 1. .5 x")}},
        {"5. a\n6. b\n7. c", {B::list({"a", "b", "c"}, true)}},
        {"Line one\nline two", {B::paragraph("Line one line two")}},
        {"Line one\n\nline two", {B::paragraph("Line one"), B::paragraph("line two")}},
        {"> a\n> b", {B::quote("a b")}},
        {"> a\n- b", {B::quote("a"), B::list({"b"}, false)}},
        {">a", {B::paragraph(">a")}},
        {"text\n> q\npara", {B::paragraph("text"), B::quote("q"), B::paragraph("para")}},
        {"```swift\n  let a = 1\n\tb()\n```", {B::code("  let a = 1\n\tb()")}},
        {"```\n# not a heading\n- nor a list\n```", {B::code("# not a heading\n- nor a list")}},
        {"para\n```\ncode", {B::paragraph("para"), B::code("code")}},
        {"```", {B::code("")}},
        {"![alt text](https://e.com/a.png) trailing",
         {B::image(url("https://e.com/a.png"), "alt text")}},
        {"![x]()", {B::paragraph("![x]()")}},
        {"![x](a b)", {B::paragraph("![x](a b)")}},
        {"![x)(y]", {B::paragraph("![x)(y]")}},
        {"  indented para", {B::paragraph("indented para")}},
        {"| a | b |\n|---|---|", {B::paragraph("| a | b | |---|---|")}},
    };
    for (const auto &[markdown, expected, dropTitle] : cases)
        EXPECT_EQ(MarkdownBlocks::parse(QString::fromUtf8(markdown), dropTitle), expected)
            << markdown;
}

TEST(MarkdownBlocks, DropsOnlyALeadingRepeatOfTheTitle)
{
    const auto title = std::optional<QString>(QStringLiteral("Title"));
    // Matching ignores case and looks only at the opening blocks. Level-one headings equal to the
    // title are dropped, and so are pictures whose alt text is the title when they follow such a
    // heading or a leading heading of another level. Any other first block, even code, a list or a
    // rule, keeps them all, and a level-two heading equal to the title stays.
    const Case cases[] = {
        {"# title\ntext", {B::paragraph("text")}, title},
        {"intro\n# Title", {B::paragraph("intro"), B::heading(1, "Title")}, title},
        {"## Title", {B::heading(2, "Title")}, title},
        {"# Title", {B::heading(1, "Title")}},
        {"# Title\n![TITLE](https://e.com/t.png)\nbody", {B::paragraph("body")}, title},
        {"## Kicker\n![Title](https://e.com/t.png)", {B::heading(2, "Kicker")}, title},
        {"para\n\n![Title](https://e.com/t.png)",
         {B::paragraph("para"), B::image(url("https://e.com/t.png"), "Title")},
         title},
        {"# Title\n# Title", {}, title},
        {"## Kicker\n![Title](https://e.com/t.png)\n![title](https://e.com/u.png)",
         {B::heading(2, "Kicker")},
         title},
        {"```\n```\n![Title](https://e.com/t.png)",
         {B::code(""), B::image(url("https://e.com/t.png"), "Title")},
         title},
        {"- item\n![Title](https://e.com/t.png)",
         {B::list({"item"}, false), B::image(url("https://e.com/t.png"), "Title")},
         title},
        {"---\n![Title](https://e.com/t.png)",
         {B::rule(), B::image(url("https://e.com/t.png"), "Title")},
         title},
    };
    for (const auto &[markdown, expected, dropTitle] : cases)
        EXPECT_EQ(MarkdownBlocks::parse(QString::fromUtf8(markdown), dropTitle), expected)
            << markdown;
}

TEST(MarkdownBlocks, CarriageReturnsBelongToTheLineBreak)
{
    // Each CR before a LF is taken into the line break, so no line keeps a trailing CR that would
    // spoil heading, rule, fence or list matching.
    EXPECT_EQ(MarkdownBlocks::parse(u"# Head\r\n---\r\n```\r\ncode\r\n```\r\n- a\r\n"),
              (Blocks{B::heading(1, "Head"), B::rule(), B::code("code"), B::list({"a"}, false)}));
    // A lone carriage return is no break.
    EXPECT_EQ(MarkdownBlocks::parse(u"a\rb"), Blocks{B::paragraph("a\rb")});
}

TEST(MarkdownBlocks, RepeatedHeadingsAndPicturesKeepTheirOwnParts)
{
    // Equal headings or pictures in a row each keep their own block. Picture lines whose address
    // has a space are not pictures, so the first two join one paragraph and the third is still a
    // picture.
    const Case cases[] = {
        {"# a\n# a\n## a\n# b\n# a",
         {B::heading(1, "a"), B::heading(1, "a"), B::heading(2, "a"), B::heading(1, "b"),
          B::heading(1, "a")}},
        {"![a](https://e.com/x.png)\n![a](https://e.com/y.png)\n![b](https://e.com/y.png)\n"
         "![b](https://e.com/y.png)\n![](https://e.com/y.png)\n![b](https://e.com/x.png)",
         {B::image(url("https://e.com/x.png"), "a"), B::image(url("https://e.com/y.png"), "a"),
          B::image(url("https://e.com/y.png"), "b"), B::image(url("https://e.com/y.png"), "b"),
          B::image(url("https://e.com/y.png"), ""), B::image(url("https://e.com/x.png"), "b")}},
        {"![a](x y)\n![a](x y)\n![a](x)",
         {B::paragraph("![a](x y) ![a](x y)"), B::image(url("x"), "a")}},
    };
    for (const auto &[markdown, expected, dropTitle] : cases)
        EXPECT_EQ(MarkdownBlocks::parse(QString::fromUtf8(markdown), dropTitle), expected)
            << markdown;
}

TEST(MarkdownBlocks, StaysLinearOnHostileText)
{
    // One line of 1,048,576 characters, 100,000 list lines, 50,001 fences and 100,000 hashes, each
    // of which must parse without going back over earlier text.
    const QString longLine = QString(1 << 20, u'x');
    const QString manyLines = QStringLiteral("- item\n").repeated(100000);
    const QString fences = QStringLiteral("```\n").repeated(50001);
    EXPECT_EQ(MarkdownBlocks::parse(longLine), Blocks{B::paragraph(longLine)});
    EXPECT_EQ(MarkdownBlocks::parse(manyLines).front().items.size(), 100000);
    // The 50,001 fences make 25,000 closed empty code blocks plus one last unclosed fence that
    // runs to the end, 25,001 blocks in all.
    EXPECT_EQ(MarkdownBlocks::parse(fences).size(), 25001);
    // The heading level is the number of hashes, with no cap.
    EXPECT_EQ(MarkdownBlocks::parse(QString(100000, u'#') + QStringLiteral(" deep")).front().level,
              100000);
}

} // namespace

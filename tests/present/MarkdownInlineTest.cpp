/*
 * Checks MarkdownInline::parse by writing its runs back as tags across a table of inline forms,
 * links, escapes and entities. It also checks that input past the parser's limits comes back
 * exactly as MarkdownInline::plain gives it, while long but modest input is still read.
 */
#include "present/MarkdownInline.h"

#include <gtest/gtest.h>

namespace {

// The runs written as tags, so that a table reads at a glance: <b> strong, <i> emphasis,
// <s> struck, <c> code, <a href> a link.
std::string tagged(const InlineText &text)
{
    QString out;
    // Tags nest in a fixed order, with code innermost and a link outermost, so a run with several
    // marks always prints the same way, as in <b><i>both</i></b>.
    for (const InlineRun &run : text.runs) {
        QString piece = text.text.sliced(run.start, run.length);
        if (run.code)
            piece = QStringLiteral("<c>") + piece + QStringLiteral("</c>");
        if (run.strikethrough)
            piece = QStringLiteral("<s>") + piece + QStringLiteral("</s>");
        if (run.emphasis)
            piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
        if (run.strong)
            piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        if (!run.link.isEmpty())
            piece = QStringLiteral("<a %1>%2</a>").arg(run.link.toString(), piece);
        out += piece;
    }
    return out.toStdString();
}

std::string parsed(const QString &text)
{
    return tagged(MarkdownInline::parse(text));
}

TEST(MarkdownInline, ReadsTheInlineForms)
{
    // Rows to note: underscores inside a word stay literal while stars do not, and unmatched
    // delimiters stay as text. Links with javascript, file or relative addresses keep only their
    // label, and an inner link wins over an outer one. Picture syntax leaves its alt text, and raw
    // tags stay as text. Numeric entities of zero or past U+10FFFF become U+FFFD, while unknown
    // named ones stay.
    const std::pair<const char *, const char *> cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"*em* and **strong** and ***both***",
         "<i>em</i> and <b>strong</b> and <b><i>both</i></b>"},
        {"_em_ __strong__", "<i>em</i> <b>strong</b>"},
        {"snake_case_name and 2*3*4", "snake_case_name and 2<i>3</i>4"},
        {"a * b * c", "a * b * c"},
        {"*foo**", "<i>foo</i>*"},
        {"**foo*", "*<i>foo</i>"},
        {"*foo**bar**baz*", "<i>foo</i><b><i>bar</i></b><i>baz</i>"},
        {"foo*bar*", "foo<i>bar</i>"},
        {"_foo_bar", "_foo_bar"},
        {"*(*foo*)*", "<i>(foo)</i>"},
        {"~~gone~~ ~one~ ~~~three~~~", "<s>gone</s> ~one~ ~~~three~~~"},
        {"\\*not em\\* \\\\", "*not em* \\"},
        {"\\a stays", "\\a stays"},
        {"`code *x*` and ``a ` b``", "<c>code *x*</c> and <c>a ` b</c>"},
        {"`unclosed *em*", "`unclosed <i>em</i>"},
        {"` `", "<c> </c>"},
        {"[label](https://e.com/a \"title\")", "<a https://e.com/a>label</a>"},
        {"[a *b*](http://e.com)", "<a http://e.com>a </a><a http://e.com><i>b</i></a>"},
        {"[js](javascript:alert(1)) [f](file:///etc/passwd) [r](/relative)", "js f r"},
        {"[outer [inner](https://i.com)](https://o.com)",
         "[outer <a https://i.com>inner</a>](https://o.com)"},
        {"[no link] [x] (y)", "[no link] [x] (y)"},
        {"![alt *text*](https://e.com/p.png)", "alt <i>text</i>"},
        {"see <https://e.com/x> and <b>bold</b>",
         "see <a https://e.com/x>https://e.com/x</a> and <b>bold</b>"},
        {"<javascript:alert(1)>", "<javascript:alert(1)>"},
        {"&amp; &lt; &gt; &quot; &#39; &nbsp;|", "& < > \" ' \u00A0|"},
        {"&#x1F600; &#0; &#1114112; &copy; &", "😀 \uFFFD \uFFFD &copy; &"},
        {"*a [b* c](https://e.com)", "*a <a https://e.com>b* c</a>"},
        {"****b**** c ___d___ e", "<b>b</b> c <b><i>d</i></b> e"},
        {"[a](https://e.com/\\(x\\)) [b](<https://e.com/c d>) [c](<https://e.com/\\)>)",
         "<a https://e.com/(x)>a</a> <a https://e.com/c d>b</a> <a https://e.com/%5C)>c</a>"},
    };
    for (const auto &[markdown, expected] : cases)
        EXPECT_EQ(parsed(QString::fromUtf8(markdown)), std::string(expected)) << markdown;
}

TEST(MarkdownInline, FallsBackToThePlainTextPastItsLimits)
{
    // Each case is past a limit: 100,000 open brackets, emphasis nested 10,000 deep, links nested
    // 10,000 deep, and 6,000 separate emphases.
    const QString cases[] = {
        QString(100000, u'['),
        QStringLiteral("*a ").repeated(10000) + QStringLiteral("a*").repeated(10000),
        QStringLiteral("[").repeated(10000) + u'x' +
            QStringLiteral("](https://e.com)").repeated(10000),
        QStringLiteral("*a* ").repeated(6000),
    };
    for (const QString &text : cases)
        EXPECT_EQ(MarkdownInline::parse(text), MarkdownInline::plain(text))
            << text.left(40).toStdString();
}

TEST(MarkdownInline, StaysWithinItsLimitsOnLongText)
{
    // 200,000 unmarked words, a million characters, must parse to the same runs as plain text.
    const QString megabyte = QStringLiteral("word ").repeated(200000);
    EXPECT_EQ(MarkdownInline::parse(megabyte), MarkdownInline::plain(megabyte));
    // 3,000 unclosed link tails must still give back the whole text unchanged.
    const QString linkTails = QStringLiteral("[a](x").repeated(3000);
    EXPECT_EQ(MarkdownInline::parse(linkTails).text, linkTails);
    // 64 nested emphases are within the limits, so the result differs from the plain one.
    const QString sixtyFour =
        QStringLiteral("*a ").repeated(64) + QStringLiteral("a*").repeated(64);
    EXPECT_NE(MarkdownInline::parse(sixtyFour), MarkdownInline::plain(sixtyFour));
}

TEST(MarkdownInline, ReadsALinkTailOfAnyLength)
{
    // The address, the title or the spaces before the closing parenthesis are 5,000 characters
    // long. The title is read but not kept.
    const QString far(5000, u'a');
    const std::pair<QString, QString> cases[] = {
        {"[far](https://e.com/" + far + ")", "<a https://e.com/" + far + ">far</a>"},
        {"[far](https://e.com \"" + far + "\")", "<a https://e.com>far</a>"},
        {"[far](https://e.com" + QString(5000, u' ') + ")", "<a https://e.com>far</a>"},
    };
    for (const auto &[markdown, expected] : cases)
        EXPECT_EQ(parsed(markdown), expected.toStdString()) << markdown.left(40).toStdString();
}

// Scans that failed are taken up again by the tails that start inside them.
TEST(MarkdownInline, ReadsTheLinkAfterFailedTails)
{
    // 500 tails that each open a title, and 40 that each leave a parenthesis open, come before one
    // good link that must still be found.
    const QString titles = QStringLiteral("[](a (").repeated(500);
    const QString parentheses = QStringLiteral("[](x").repeated(40);
    const std::pair<QString, QString> cases[] = {
        {titles + "[ok](https://e.com)", titles + "<a https://e.com>ok</a>"},
        {parentheses + "[ok](https://e.com) z", parentheses + "<a https://e.com>ok</a> z"},
        {"[a](x([b](https://e.com/(y))", "[a](x(<a https://e.com/(y)>b</a>"},
        {"[a](x (y [b](https://e.com) z", "[a](x (y <a https://e.com>b</a> z"},
        {"[a](b 'c [d](https://e.com 'e') f')", "[a](b 'c <a https://e.com>d</a> f')"},
    };
    for (const auto &[markdown, expected] : cases)
        EXPECT_EQ(parsed(markdown), expected.toStdString()) << markdown.left(40).toStdString();
}

} // namespace

#include "server/articles/ArticleExtractor.h"

#include "common/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QUrl base(QStringLiteral("https://example.org/notes/page.html"));

QString markdownOf(const QByteArray &html)
{
    return ArticleExtractor::extract(html, "text/html", base).value_or(ArticleText()).markdown;
}

struct MarkdownCase
{
    const char *name;
    const char *html;
    const char *markdown;
};

void PrintTo(const MarkdownCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class MarkdownTest : public testing::TestWithParam<MarkdownCase>
{};

TEST_P(MarkdownTest, WritesTheReadableTextAsMarkdown)
{
    EXPECT_EQ(markdownOf(GetParam().html), QString::fromUtf8(GetParam().markdown));
}

INSTANTIATE_TEST_SUITE_P(
    Elements, MarkdownTest,
    testing::Values(
        MarkdownCase{"Headings", "<h2>Two</h2><p>text</p>", "## Two\n\ntext\n"},
        MarkdownCase{"CollapsesWhiteSpace", "<p>a \n\t  b</p>", "a b\n"},
        MarkdownCase{"RelativeLinkBecomesAbsolute", "<p>see <a href='../x?y=1'>this</a></p>",
                     "see [this](https://example.org/x?y=1)\n"},
        MarkdownCase{"ScriptLinkIsPlainText", "<p><a href='javascript:go()'>go</a></p>", "go\n"},
        MarkdownCase{"Emphasis", "<p><b>bold</b> and <em> soft </em>.</p>",
                     "**bold** and _soft_ .\n"},
        MarkdownCase{"OrderedAndNestedLists",
                     "<ol><li>one</li><li>two<ul><li>inner</li></ul></li></ol>",
                     "1. one\n2. two\n  - inner\n"},
        MarkdownCase{"Quote", "<blockquote><p>said</p></blockquote>", "> said\n"},
        MarkdownCase{"CodeBlockKeepsItsLines", "<pre><code>a &lt; b\n  c()\n</code></pre>",
                     "```\na < b\n  c()\n```\n"},
        MarkdownCase{"InlineCode", "<p>call <code>f(x)</code> now</p>", "call `f(x)` now\n"},
        MarkdownCase{"MarkupCharactersAreEscaped", "<p>2*3 [not a link]</p>",
                     "2\\*3 \\[not a link\\]\n"},
        MarkdownCase{"Entities", "<p>caf&eacute; &#233; &#x1F426; &amp;amp;</p>",
                     "café é 🐦 &amp;\n"},
        MarkdownCase{"DropsPageFrame",
                     "<body><header>Site</header><nav>Menu</nav><p>body</p><aside>ads</aside>"
                     "<form>x</form><footer>end</footer><script>var a = '<p>';</script></body>",
                     "body\n"},
        MarkdownCase{"KeepsAnArticlesOwnHeader",
                     "<body><article><header><h1>Title</h1></header><p>text</p></article></body>",
                     "# Title\n\ntext\n"},
        MarkdownCase{
            "ChoosesTheLargestArticle",
            "<article><p>teaser</p></article><article><p>the whole long story</p></article>",
            "the whole long story\n"},
        MarkdownCase{"PrefersMain", "<body><div>menu</div><main><p>content</p></main></body>",
                     "content\n"},
        MarkdownCase{"UnclosedTagsStillRead", "<p>first<p>second", "first\n\nsecond\n"},
        MarkdownCase{"AttributesInEveryQuotingStyle",
                     "<p><A HREF=\"x\">a</A> <a href='y z'>b</a> <a href=w>c</a> "
                     "<a data-flag href=\"&#x2F;v\">d</a></p>",
                     "[a](https://example.org/notes/x) [b](https://example.org/notes/y%20z) "
                     "[c](https://example.org/notes/w) [d](https://example.org/v)\n"},
        MarkdownCase{"DropsCommentsAndKeepsStrayAngles",
                     "<p>a <!-- <p>hidden</p> --> 1 < 2 <!doctype x></p>", "a 1 < 2\n"},
        MarkdownCase{"ANestedArticleNeverWinsOverItsOwn",
                     "<article><p>outer</p><article><p>the longer inner text</p></article>"
                     "</article><article><p>a short one</p></article>",
                     "outer\n\nthe longer inner text\n"},
        MarkdownCase{"AnArticleWinsOverMain",
                     "<main><p>the main text is long</p><article><p>story</p></article></main>",
                     "story\n"},
        MarkdownCase{"RoleMainCountsAsMain",
                     "<body><p>menu</p><div role=main><p>content</p></div></body>", "content\n"}),
    [](const testing::TestParamInfo<MarkdownCase> &info) { return info.param.name; });

// What is still open where the page ends closes there, its text kept.
INSTANTIATE_TEST_SUITE_P(
    UnclosedAtTheEnd, MarkdownTest,
    testing::Values(MarkdownCase{"ListItems", "<ul><li>one<li>two", "- one\n- two\n"},
                    MarkdownCase{"Quote", "<blockquote>said", "> said\n"},
                    MarkdownCase{"CodeBlock", "<p>before</p><pre>a\n  b",
                                 "before\n\n```\na\n  b\n```\n"},
                    MarkdownCase{"CodeBlockBeforeMoreBlocks", "<pre>code</div><p>after",
                                 "```\ncode\nafter\n```\n"},
                    MarkdownCase{"Emphasis", "<p><b>bold <i>both", "**bold _both_**\n"},
                    MarkdownCase{"Link", "<p><a href=/x>link", "[link](https://example.org/x)\n"},
                    MarkdownCase{"Heading", "<h2>Head", "## Head\n"},
                    MarkdownCase{"Article", "<article><h1>Title<p>body", "# Title\n\nbody\n"}),
    [](const testing::TestParamInfo<MarkdownCase> &info) { return info.param.name; });

// Lists, quotes and emphasis nest in the text no deeper than a few levels, however deep the page.
INSTANTIATE_TEST_SUITE_P(
    DeepNesting, MarkdownTest,
    testing::Values(
        MarkdownCase{"ListsIndentThreeLevelsAtMost",
                     "<ul><li>a<ul><li>b<ul><li>c<ul><li>d<ul><li>e</ul></ul></ul></ul></ul>",
                     "- a\n  - b\n    - c\n    - d\n    - e\n"},
        MarkdownCase{"NumberingGoesOnBelowTheDeepestLevel",
                     "<ol><li>a<ol><li>b<ol><li>c<ol><li>d<li>e</ol></ol></ol></ol>",
                     "1. a\n  1. b\n    1. c\n    1. d\n    2. e\n"},
        MarkdownCase{"QuotesThreeLevelsAtMost",
                     "<blockquote><blockquote><blockquote><blockquote><blockquote>deep",
                     ">>> deep\n"},
        MarkdownCase{"EmphasisEightLevelsAtMost",
                     "<p><i><i><i><i><i><i><i><i><i><i>x</i></i></i></i></i></i></i></i></i></i> y",
                     "________x________ y\n"}),
    [](const testing::TestParamInfo<MarkdownCase> &info) { return info.param.name; });

QByteArray articleFixture(const QString &file)
{
    QFile fixture(QStringLiteral(SERVER_TEST_DATA "/articles/") + file);
    return fixture.open(QIODevice::ReadOnly) ? fixture.readAll() : QByteArray();
}

// A page in tests/server/data/articles/<name>.html and the Markdown expected of it beside it
// in <name>.md.
struct PageCase
{
    const char *name;
    std::optional<QString> byline;
};

void PrintTo(const PageCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class ArticlePageTest : public testing::TestWithParam<PageCase>
{};

TEST_P(ArticlePageTest, WritesTheExpectedMarkdown)
{
    const QString name = QString::fromUtf8(GetParam().name);
    const QByteArray html = articleFixture(name + QStringLiteral(".html"));
    const QByteArray expected = articleFixture(name + QStringLiteral(".md"));
    ASSERT_FALSE(html.isEmpty());
    ASSERT_FALSE(expected.isEmpty());

    const std::optional<ArticleText> article = ArticleExtractor::extract(html, "text/html", base);

    ASSERT_TRUE(article);
    EXPECT_EQ(article->markdown, QString::fromUtf8(expected));
    EXPECT_EQ(article->byline, GetParam().byline);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ArticlePageTest,
    testing::Values(
        // Content pictures stay, each a block after the one it stood in; tracking pixels,
        // icons, avatars, emoji, hidden pictures and addresses that are not https go.
        PageCase{"pictures", std::nullopt},
        // Brackets in an address are written escaped and a backslash leaves the alt text, so
        // neither ends a picture's or a link's Markdown early.
        PageCase{"picture-markup", std::nullopt},
        // The byline paragraph of the article's header goes; the name in a sentence stays.
        PageCase{"byline-paragraph", QStringLiteral("By Ann Moss")},
        // The author named in the page's head, repeated in another case and spacing, with
        // "by" before it: only the first such paragraph goes.
        PageCase{"byline-from-meta", QStringLiteral("Ann Moss")},
        // Only a paragraph is taken for the byline, never a quote or a list item.
        PageCase{"byline-in-a-quote", QStringLiteral("Ann Moss")}),
    [](const testing::TestParamInfo<PageCase> &info) {
        return QString::fromUtf8(info.param.name).remove(u'-').toStdString();
    });

TEST(ArticleExtractorTest, ReadsTitleBylineAndCounts)
{
    const QByteArray html = R"(<html><head><title> Plain title </title>
        <meta property="og:title" content="Shared title"></head>
        <body><p class="byline">By Ann Moss</p><p>one two three</p></body></html>)";

    const std::optional<ArticleText> article = ArticleExtractor::extract(html, "text/html", base);

    ASSERT_TRUE(article);
    EXPECT_EQ(article->title, "Shared title");
    EXPECT_EQ(article->byline, "By Ann Moss");
    // The byline paragraph is the field's, not the text's.
    EXPECT_EQ(article->markdown, "one two three\n");
    EXPECT_EQ(article->words, 3);
    EXPECT_EQ(article->minutes, 1);
    EXPECT_EQ(article->source, base.toString());
}

TEST(ArticleExtractorTest, DecodesTheDeclaredCharacterSet)
{
    const QByteArray latin1 = "<p>caf\xE9</p>";

    EXPECT_EQ(ArticleExtractor::extract(latin1, "text/html; charset=ISO-8859-1", base)->markdown,
              QStringLiteral("café\n"));
    EXPECT_EQ(
        ArticleExtractor::extract("<meta charset=\"iso-8859-1\"><p>caf\xE9</p>", "text/html", base)
            ->markdown,
        QStringLiteral("café\n"));
}

TEST(ArticleExtractorTest, TakesPlainTextAsItIs)
{
    const std::optional<ArticleText> article =
        ArticleExtractor::extract("  first line\nsecond *line*  ", "text/plain", base);

    ASSERT_TRUE(article);
    EXPECT_EQ(article->markdown, "first line\nsecond *line*\n");
    EXPECT_EQ(article->words, 4);
    EXPECT_FALSE(article->title);
}

TEST(ArticleExtractorTest, FindsNothingInPagesWithoutWordsOrOfOtherTypes)
{
    EXPECT_FALSE(ArticleExtractor::extract("<body><script>x()</script></body>", "text/html", base));
    EXPECT_FALSE(ArticleExtractor::extract("{\"a\": 1}", "application/json", base));
    EXPECT_FALSE(ArticleExtractor::extract("", "text/plain", base));
}

TEST(ArticleExtractorTest, ALongTextTakesMinutesAtTwoHundredWordsEach)
{
    const QByteArray html = "<p>" + QByteArray("word ").repeated(401) + "</p>";

    EXPECT_EQ(ArticleExtractor::extract(html, "text/html", base)->minutes, 3);
}

struct HeadlineCase
{
    const char *name;
    QByteArray html;
    std::optional<QString> title;
    std::optional<QString> byline;
};

void PrintTo(const HeadlineCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class HeadlineTest : public testing::TestWithParam<HeadlineCase>
{};

TEST_P(HeadlineTest, FindsTheTitleAndTheByline)
{
    const std::optional<ArticleText> article =
        ArticleExtractor::extract("<p>text</p>" + GetParam().html, "text/html", base);

    ASSERT_TRUE(article);
    EXPECT_EQ(article->title, GetParam().title);
    EXPECT_EQ(article->byline, GetParam().byline);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HeadlineTest,
    testing::Values(
        HeadlineCase{"FirstTitleWithText", "<title> </title><h1>Heading</h1><title>Second</title>",
                     "Second", std::nullopt},
        HeadlineCase{"FirstHeadingWithTextWithoutATitle",
                     "<h1> </h1><h1>Real <b>one</b></h1><h1>Later</h1>", "Real one", std::nullopt},
        HeadlineCase{"UnclosedHeadingEndsWithThePage", "<p>a</p><h1>Open <i>heading",
                     "Open heading", std::nullopt},
        HeadlineCase{"MetaAuthorCutToAHundredCharacters",
                     "<meta name=AUTHOR content='" + QByteArray("a").repeated(150) + "'>",
                     std::nullopt, QString(100, u'a')},
        HeadlineCase{"OuterBylineHoldsTheInner",
                     "<div class=Byline>By <span rel=author>Ann</span></div>", std::nullopt,
                     "By Ann"},
        HeadlineCase{"ALongBylineGivesWayToAShortOneInside",
                     "<div class=byline>" + QByteArray("word ").repeated(30) +
                         "<span rel=author>Ann</span></div><p class=byline>Later</p>",
                     std::nullopt, "Ann"},
        HeadlineCase{"UnclosedBylineEndsWithThePage", "<p>a<span class=byline>Ann  Moss",
                     std::nullopt, "Ann Moss"}),
    [](const testing::TestParamInfo<HeadlineCase> &info) { return info.param.name; });

TEST(ArticleExtractorTest, ThousandsOfNestedListsKeepEveryItemThreeLevelsDeep)
{
    const QByteArray html = QByteArray("<ul>").repeated(5000) + QByteArray("<li>x").repeated(3000);

    const QStringList lines = markdownOf(html).split(u'\n', Qt::SkipEmptyParts);

    EXPECT_EQ(lines.size(), 3000);
    EXPECT_EQ(lines.count(QStringLiteral("    - x")), 3000);
}

TEST(ArticleExtractorTest, ThousandsOfUnclosedArticlesKeepEachTextOnce)
{
    const QByteArray html = QByteArray("<article><p>x").repeated(3000);

    const std::optional<ArticleText> article = ArticleExtractor::extract(html, "text/html", base);

    ASSERT_TRUE(article);
    EXPECT_EQ(article->words, 3000);
    EXPECT_EQ(article->markdown, QStringLiteral("x\n\n").repeated(2999) + QStringLiteral("x\n"));
}

TEST(ArticleExtractorTest, ThousandsOfUnclosedBylinesGiveTheFirstThatIsShortEnough)
{
    // Each holds the ones after it: the 50 innermost have at most 100 characters.
    const QByteArray html = QByteArray("<span class=byline>x").repeated(3000);

    const std::optional<ArticleText> article = ArticleExtractor::extract(html, "text/html", base);

    ASSERT_TRUE(article);
    EXPECT_EQ(article->byline, QStringList(50, QStringLiteral("x")).join(u' '));
}

// " <prefix>0 <prefix>1 ...": attributes without values, no two of one name.
QByteArray distinctAttributes(int count, const QByteArray &prefix = "a")
{
    QByteArray attributes;
    for (int at = 0; at < count; ++at)
        attributes += ' ' + prefix + QByteArray::number(at).rightJustified(4, '0');
    return attributes;
}

// A paragraph, then `tags` empty spans of a hundred attributes each, no name used twice, then
// an element whose name the page has not used yet, left open.
QByteArray pageAfterNames(int tags)
{
    QByteArray page = "<p>after";
    for (int tag = 0; tag < tags; ++tag)
        page += "<span" + distinctAttributes(100, "n" + QByteArray::number(tag)) + "></span>";
    return page + " <blockquote>quote";
}

struct CostlyPageCase
{
    const char *name;
    QByteArray html;
    const char *markdown;
};

void PrintTo(const CostlyPageCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class CostlyPageTest : public testing::TestWithParam<CostlyPageCase>
{};

TEST_P(CostlyPageTest, IsReadUpToWhereItsCostPassesItsBound)
{
    EXPECT_EQ(markdownOf(GetParam().html), QString::fromUtf8(GetParam().markdown));
}

// The parser checks each attribute against the tag's others: a tag with too many ends the
// page before it, its text and what follows left out.
INSTANTIATE_TEST_SUITE_P(
    ManyAttributes, CostlyPageTest,
    testing::Values(
        CostlyPageCase{"AHundredAndTwentyEightAreRead",
                       "<p>before</p><p" + distinctAttributes(128) + ">inside</p><p>after",
                       "before\n\ninside\n\nafter\n"},
        CostlyPageCase{"OneMoreEndsThePage",
                       "<p>before</p><p" + distinctAttributes(129) + ">inside</p><p>after",
                       "before\n"},
        CostlyPageCase{"RepeatsOfOneNameCountEachTime",
                       "<p>before</p><p" + QByteArray(" a=1").repeated(200) + ">inside<p>after",
                       "before\n"},
        CostlyPageCase{"ATagOfThousandsOfNamesEndsThePage",
                       "<p>before</p><p" + distinctAttributes(9000) + ">inside<p>after",
                       "before\n"}),
    [](const testing::TestParamInfo<CostlyPageCase> &info) { return info.param.name; });

// A name first seen after a page has used many thousands is refused, so that no start tag can
// make the parser compare thousands of attributes before the reader sees it: the element
// is dropped and its text kept.
INSTANTIATE_TEST_SUITE_P(ManyNames, CostlyPageTest,
                         testing::Values(CostlyPageCase{"NewElementAfterAFewHundredNames",
                                                        pageAfterNames(5), "after\n\n> quote\n"},
                                         CostlyPageCase{"NewElementAfterThousandsOfNames",
                                                        pageAfterNames(40), "after quote\n"}),
                         [](const testing::TestParamInfo<CostlyPageCase> &info) {
                             return info.param.name;
                         });

// Many of the parser's mistakes cost it a walk over the elements still open: the deeper the
// page, the fewer it reads before it stops.
INSTANTIATE_TEST_SUITE_P(
    MistakesDeepInThePage, CostlyPageTest,
    testing::Values(CostlyPageCase{"StrayEndTagsNearTheTop",
                                   "<p>before</p>" + QByteArray("</span>").repeated(4000) +
                                       "<p>after",
                                   "before\n\nafter\n"},
                    CostlyPageCase{"StrayEndTagsUnderThousandsOfElements",
                                   "<p>before</p>" + QByteArray("<div>").repeated(5000) +
                                       QByteArray("</span>").repeated(4000) + "<p>after",
                                   "before\n"},
                    CostlyPageCase{"MisplacedBodiesUnderThousandsOfElements",
                                   "<p>before</p>" + QByteArray("<div>").repeated(5000) +
                                       QByteArray("<body>").repeated(4000) + "<p>after",
                                   "before\n"}),
    [](const testing::TestParamInfo<CostlyPageCase> &info) { return info.param.name; });

TEST(ArticleExtractorTest, LinksPastTheirShareOfThePageAreWrittenAsText)
{
    const QUrl longBase(QStringLiteral("https://example.org/") + QString(3000, u'p'));
    const QByteArray html = "<p><a href=#one>one</a> <a href=#two>two</a></p>";

    const QString markdown = ArticleExtractor::extract(html, "text/html", longBase)->markdown;

    EXPECT_EQ(markdown, QStringLiteral("[one](%1#one) two\n").arg(longBase.toString()));
}

TEST(ArticleExtractorTest, PicturesPastTheAddressesShareOfThePageAreLeftOut)
{
    const QUrl longBase(QStringLiteral("https://example.org/") + QString(3000, u'p'));
    const QByteArray html = "<p>text<img src=?one><img src=?two></p>";

    const QString markdown = ArticleExtractor::extract(html, "text/html", longBase)->markdown;

    EXPECT_EQ(markdown, QStringLiteral("text\n\n![](%1?one)\n").arg(longBase.toString()));
}

} // namespace

/*
 * Tests the text-based card faces (prompt, quote, lines, text, markdown and code) and the shared
 * foot built by FaceCommon. Every face is built from a FaceInput. The fixture makes each input
 * with the sample clock, a tab (none by default), an optional search word and its own display
 * context. A test therefore varies only the clip, the word and the tab. The cases pin how each
 * face splits text into blocks, which blocks receive search marks, and how many lines each block
 * may show. They also check that a megabyte of text is cut down before any block is laid out.
 */
#include "CardSamples.h"
#include "ui/cards/CodeFace.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/LinesFace.h"
#include "ui/cards/MarkdownFace.h"
#include "ui/cards/PromptFace.h"
#include "ui/cards/QuoteFace.h"
#include "ui/cards/TextFace.h"

#include <gtest/gtest.h>

namespace {

class TextFacesTest : public testing::Test
{
protected:
    // Every face record in this file is built through here, so all share one clock and display
    // context.
    FaceInput input(const Clip &clip, const QString &word = {}, CardTab tab = CardTab::none()) const
    {
        return FaceInput(clip, CardSamples::now(), tab, word, display.context, {});
    }

    // A clip whose display source is "Notes": an agent's, which names its client.
    static Clip fromNotes(ClipKind kind, const QString &text)
    {
        Clip clip = CardSamples::clip(kind, text);
        clip.origin = ClipOrigin::Agent;
        clip.agentClient = QStringLiteral("Notes");
        return clip;
    }

    // Reduces blocks to their plain text, so a whole list of rows compares in one check.
    static QStringList texts(const QList<CardText> &blocks)
    {
        QStringList result;
        for (const CardText &block : blocks)
            result.append(block.text());
        return result;
    }

    CardSamples::Display display;
};

} // namespace

TEST_F(TextFacesTest, promptShowsItsTextInItalicsAndItsParametersBeneath)
{
    struct Case
    {
        QString text;
        QString prompt;
        QString parameters;
    };
    // Parameters start at the first "--". The trimmed text before it is the prompt, and without
    // "--" the parameters are empty. The parameter text is rewritten, not copied: "--AR" comes out
    // in lower case, and a lone "--tile" gains a trailing space.
    const QList<Case> cases{
        {QStringLiteral("a cat --ar 16:9 --v 6"), QStringLiteral("a cat"),
         QStringLiteral("--ar 16:9 --v 6")},
        {QStringLiteral("a quiet harbour"), QStringLiteral("a quiet harbour"), QString()},
        {QStringLiteral("draw --tile"), QStringLiteral("draw"), QStringLiteral("--tile ")},
        {QStringLiteral("sky --AR 16:9"), QStringLiteral("sky"), QStringLiteral("--ar 16:9")},
    };
    for (const Case &each : cases) {
        const PromptFace::Record record =
            PromptFace::record(input(CardSamples::clip(ClipKind::Text, each.text)));
        EXPECT_EQ(record.prompt.text(), each.prompt) << each.text.toStdString();
        EXPECT_EQ(record.parameters.text(), each.parameters) << each.text.toStdString();
        EXPECT_TRUE(record.prompt.font.italic);
        EXPECT_EQ(record.prompt.maxLines, 4);
    }
}

TEST_F(TextFacesTest, promptFootNamesTheTagOrPromptBeforeTheSource)
{
    Clip clip = fromNotes(ClipKind::Text, QStringLiteral("a cat"));
    clip.userTags = QStringList{QStringLiteral("art")};
    // The foot puts the first user tag before the source, joined by " · ". With no user tags it
    // names "Prompt" instead. A clip with no display source shows "Prompt" alone.
    EXPECT_EQ(PromptFace::record(input(clip)).foot.line.rest.text(), QStringLiteral("art · Notes"));
    clip.userTags.reset();
    EXPECT_EQ(PromptFace::record(input(clip)).foot.line.rest.text(),
              QStringLiteral("Prompt · Notes"));
    const Clip plain = CardSamples::clip(ClipKind::Text, QStringLiteral("a cat"));
    EXPECT_EQ(PromptFace::record(input(plain)).foot.line.rest.text(), QStringLiteral("Prompt"));
}

TEST_F(TextFacesTest, quoteIsTheTrimmedTextInCurlyQuotesWithTheSiteFirst)
{
    Clip clip = fromNotes(ClipKind::Text, QStringLiteral("  To be.\n"));
    clip.tags = {QStringLiteral("plays")};
    // Surrounding spaces and the newline are trimmed before the curly quotes are added. The
    // quotation takes no search marks even though "be" appears in it.
    QuoteFace::Record record = QuoteFace::record(input(clip, QStringLiteral("be")));
    EXPECT_EQ(record.quotation.text(), QStringLiteral("“To be.”"));
    EXPECT_TRUE(record.quotation.marks.isEmpty());
    EXPECT_EQ(record.foot.line.rest.text(), QStringLiteral("Notes")) << "no tag";
    // Plain tags never reach the quote's foot. A site, once set, takes the place of the source
    // there.
    clip.site = QStringLiteral("poems.example");
    record = QuoteFace::record(input(clip));
    EXPECT_EQ(record.foot.line.rest.text(), QStringLiteral("poems.example"));
}

TEST_F(TextFacesTest, linesShowAHeadingAndUpToThreeRows)
{
    const QString card = QStringLiteral("Ada Lovelace\n  ada@example.com \n\n+44 20 7946 0000");
    struct Case
    {
        const char *name;
        std::optional<QString> title;
        QString heading;
        QStringList rows;
    };
    // Blank lines are dropped and rows are trimmed. With no title, or a title equal to the first
    // line, that line becomes the heading and the rest become rows. A different title heads the
    // card, and every line becomes a row.
    const QList<Case> cases{
        {"no title",
         std::nullopt,
         QStringLiteral("Ada Lovelace"),
         {QStringLiteral("ada@example.com"), QStringLiteral("+44 20 7946 0000")}},
        {"title equal to the first line",
         QStringLiteral("Ada Lovelace"),
         QStringLiteral("Ada Lovelace"),
         {QStringLiteral("ada@example.com"), QStringLiteral("+44 20 7946 0000")}},
        {"another title",
         QStringLiteral("Contact"),
         QStringLiteral("Contact"),
         {QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"),
          QStringLiteral("+44 20 7946 0000")}},
    };
    for (const Case &each : cases) {
        Clip clip = CardSamples::clip(ClipKind::Text, card);
        clip.title = each.title;
        const LinesFace::Record record = LinesFace::record(input(clip));
        EXPECT_EQ(record.heading.text(), each.heading) << each.name;
        EXPECT_EQ(texts(record.rows), each.rows) << each.name;
    }
    const LinesFace::Record record =
        LinesFace::record(input(CardSamples::clip(ClipKind::Text, card)));
    // Row colour goes by position: accent for the first row, ink2 for the second.
    EXPECT_EQ(record.rows[0].colour, Theme::accent);
    EXPECT_EQ(record.rows[1].colour, Theme::ink2);

    // A distinct title makes all six letters rows, but the record stops at LinesFace::maxRows.
    Clip many = CardSamples::clip(ClipKind::Text, QStringLiteral("a\nb\nc\nd\ne\nf"));
    many.title = QStringLiteral("Letters");
    EXPECT_EQ(LinesFace::record(input(many)).rows.size(), LinesFace::maxRows);
}

TEST_F(TextFacesTest, textShowsTitleAndBodyByWhatTheClipHas)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QString> title;
        std::optional<QString> summary;
        QString shownTitle;
        QString body;
        int bodyLines;
    };
    // Without a title, the whole text flattens into one body of up to 5 lines, with markdown
    // emphasis removed, in ink. With a title, the body drops the first line and shows up to 3
    // lines in ink2. If nothing is left, or the summary is present but empty, the body repeats the
    // title. A non-empty summary replaces the body.
    const QList<Case> cases{
        {"no title, no summary", QStringLiteral("first line\nsecond **bold**"), std::nullopt,
         std::nullopt, QString(), QStringLiteral("first line second bold"), 5},
        {"title, no summary", QStringLiteral("first\nsecond\nthird"), QStringLiteral("Server"),
         std::nullopt, QStringLiteral("Server"), QStringLiteral("second third"), 3},
        {"title, empty summary", QStringLiteral("first\nsecond"), QStringLiteral("Server"),
         QString(), QStringLiteral("Server"), QStringLiteral("Server"), 3},
        {"one line with a title", QStringLiteral("only"), QStringLiteral("Server"), std::nullopt,
         QStringLiteral("Server"), QStringLiteral("Server"), 3},
        {"summary", QStringLiteral("first\nsecond"), QStringLiteral("Server"),
         QStringLiteral("What it says"), QStringLiteral("Server"), QStringLiteral("What it says"),
         3},
    };
    for (const Case &each : cases) {
        Clip clip = CardSamples::clip(ClipKind::Text, each.text);
        clip.title = each.title;
        clip.summary = each.summary;
        const TextFace::Record record = TextFace::record(input(clip));
        EXPECT_EQ(record.title.text(), each.shownTitle) << each.name;
        EXPECT_EQ(record.body.text(), each.body) << each.name;
        EXPECT_EQ(record.body.maxLines, each.bodyLines) << each.name;
        EXPECT_EQ(record.body.colour, each.title ? Theme::ink2 : Theme::ink) << each.name;
    }
}

TEST_F(TextFacesTest, markdownShowsItsHeadingAndUpToFourLinesRuledForAList)
{
    // The first "#" heading becomes the heading, and the "## Steps" line is not among the lines.
    // List items lose their "- " and are flagged as bullets, which makes the face ruled.
    MarkdownFace::Record record = MarkdownFace::record(input(
        CardSamples::clip(ClipKind::Markdown, QStringLiteral("# Plan\n## Steps\n- buy\n- cook"))));
    EXPECT_EQ(record.heading.text(), QStringLiteral("Plan"));
    ASSERT_EQ(record.lines.size(), 2);
    EXPECT_EQ(record.lines[0].text.text(), QStringLiteral("buy"));
    EXPECT_TRUE(record.lines[0].bullet);
    EXPECT_TRUE(record.ruled);

    record = MarkdownFace::record(
        input(CardSamples::clip(ClipKind::Markdown, QStringLiteral("Just a title"))));
    EXPECT_TRUE(record.lines.isEmpty());
    EXPECT_FALSE(record.ruled);

    // Neither the leading "Notes" line nor "#tag" (no space after the #) is among the lines. The
    // lines start at "Kept" and stop after four. With no list item, the face stays unruled.
    record = MarkdownFace::record(input(CardSamples::clip(
        ClipKind::Markdown, QStringLiteral("Notes\n#tag\n# Kept\none\ntwo\nthree\nfour"))));
    QStringList lines;
    for (const MarkdownFace::Line &line : record.lines)
        lines.append(line.text.text());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Kept"), QStringLiteral("one"),
                                  QStringLiteral("two"), QStringLiteral("three")}));
    EXPECT_FALSE(record.ruled);
}

TEST_F(TextFacesTest, codeShowsACommandAfterAPromptAndColoursTheFirstSixLines)
{
    // A command is trimmed and shown after a "$ " prompt, in up to 3 lines. The foot's trailing
    // text is the copy shortcut.
    CodeFace::Record record =
        CodeFace::record(input(CardSamples::clip(ClipKind::Command, QStringLiteral(" ls -la\n"))));
    EXPECT_EQ(record.prompt.text(), QStringLiteral("$ "));
    EXPECT_EQ(record.code.text(), QStringLiteral("ls -la"));
    EXPECT_EQ(record.code.maxLines, 3);
    EXPECT_EQ(record.foot.trailing.text(), QStringLiteral("Ctrl+C"));

    QStringList json;
    // Forty JSON lines that each contain "key". The code block keeps only the first six (five
    // newlines), with colour runs, and marks the word once in each. Only 5 lines may show.
    for (int i = 0; i < 40; ++i)
        json.append(QStringLiteral("\"key%1\": true,").arg(i));
    record = CodeFace::record(
        input(CardSamples::clip(ClipKind::Json, json.join(u'\n')), QStringLiteral("key")));
    EXPECT_TRUE(record.prompt.isEmpty());
    EXPECT_EQ(record.code.text().count(u'\n'), 5) << "six lines coloured";
    EXPECT_EQ(record.code.maxLines, 5);
    EXPECT_FALSE(record.code.runs.isEmpty());
    EXPECT_EQ(record.code.marks.size(), 6);

    // Code made only of whitespace leaves an empty code block.
    record = CodeFace::record(input(CardSamples::clip(ClipKind::Code, QStringLiteral(" \n\t "))));
    EXPECT_TRUE(record.code.isEmpty());
}

TEST_F(TextFacesTest, theSearchWordIsMarkedOnlyWhereTheFacesSayItIs)
{
    const QString word = QStringLiteral("milk");
    Clip prompt = CardSamples::clip(ClipKind::Text, QStringLiteral("milk --v milk"));
    // The prompt face marks neither block, even though "milk" is in both.
    EXPECT_TRUE(PromptFace::record(input(prompt, word)).prompt.marks.isEmpty());
    EXPECT_TRUE(PromptFace::record(input(prompt, word)).parameters.marks.isEmpty());

    const Clip text = CardSamples::clip(ClipKind::Text, QStringLiteral("Milk and milk"));
    // The text body marks both matches regardless of case: "Milk" at 0 and "milk" at 9, four
    // letters each.
    EXPECT_EQ(TextFace::record(input(text, word)).body.marks, (QList<TextRange>{{0, 4}, {9, 4}}));

    const MarkdownFace::Record markdown = MarkdownFace::record(
        input(CardSamples::clip(ClipKind::Markdown, QStringLiteral("# Milk\n- milk")), word));
    // Only the heading is marked. The list line holding the same word is not.
    EXPECT_EQ(markdown.heading.marks.size(), 1);
    EXPECT_TRUE(markdown.lines[0].text.marks.isEmpty());

    const CodeFace::Record command = CodeFace::record(
        input(CardSamples::clip(ClipKind::Command, QStringLiteral("cat milk.txt")), word));
    EXPECT_TRUE(command.prompt.marks.isEmpty());
    // Offsets count within the code block, which excludes the "$ " prompt, so "milk" sits at 4 in
    // "cat milk.txt".
    EXPECT_EQ(command.code.marks, (QList<TextRange>{{4, 4}}));
}

TEST_F(TextFacesTest, aMegabyteClipGivesEveryTextFaceBoundedBlocks)
{
    // Builds at least 2^20 characters of numbered lines. The other case is one unbroken line of
    // 2^20 'x's.
    QString huge;
    huge.reserve(1 << 20);
    for (int line = 0; huge.size() < (1 << 20); ++line)
        huge += QStringLiteral("line %1 with words and more words to fill the card\n").arg(line);
    const QString oneLine = QString(1 << 20, u'x');
    // A block is bounded when its text is no longer than CardText::layoutLimit.
    const auto bounded = [](const CardText &block) {
        return block.text().size() <= CardText::layoutLimit;
    };
    for (const QString &text : {huge, oneLine}) {
        for (const ClipKind kind :
             {ClipKind::Text, ClipKind::Markdown, ClipKind::Code, ClipKind::Command}) {
            Clip clip = CardSamples::clip(kind, text);
            const FaceInput in = input(clip, QStringLiteral("words"));
            // FaceInput holds at most TextCut::carried characters of the clip's text. Each face is
            // then checked on its main block, including kinds that face would not normally show.
            EXPECT_LE(in.clip.text.size(), TextCut::carried);
            EXPECT_TRUE(bounded(TextFace::record(in).body));
            EXPECT_TRUE(bounded(MarkdownFace::record(in).heading));
            EXPECT_TRUE(bounded(CodeFace::record(in).code));
            EXPECT_TRUE(bounded(PromptFace::record(in).prompt));
            EXPECT_TRUE(bounded(QuoteFace::record(in).quotation));
            EXPECT_TRUE(bounded(LinesFace::record(in).heading));
        }
    }
}

TEST_F(TextFacesTest, theFootJoinsSourceAndTagAfterTheTabsWord)
{
    Clip clip = fromNotes(ClipKind::Text, QStringLiteral("x"));
    clip.tags = {QStringLiteral("recipes")};
    // On a shelf, the foot's word is the shelf name. Its rest begins with " · ", then the source,
    // then the tag. The trailing text comes from FaceCommon::when and reads "5 min" for the sample
    // clip.
    const FaceInput onShelf = input(clip, {}, CardTab::onShelf(Collection::Ideas));
    const CardFoot::Record foot =
        FaceCommon::foot(onShelf, onShelf.strings(), FaceCommon::when(onShelf, onShelf.strings()));
    EXPECT_EQ(foot.line.word.text(), QStringLiteral("Ideas"));
    EXPECT_EQ(foot.line.rest.text(), QStringLiteral(" · Notes · recipes"));
    EXPECT_EQ(foot.trailing.text(), QStringLiteral("5 min"));

    const Clip bare = CardSamples::clip(ClipKind::Text, QStringLiteral("x"));
    const FaceInput none = input(bare);
    // A clip with no source, tag or tab gives no foot source. With an empty when as well, the foot
    // line is empty.
    EXPECT_EQ(FaceCommon::footSource(none, none.strings()), std::nullopt);
    EXPECT_TRUE(FaceCommon::foot(none, none.strings(), {}).line.isEmpty());
}

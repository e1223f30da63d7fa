/*
 * Checks the rule-based filer, which takes a pushed clip and an optional learned shelf and gives
 * back a Filing: its shelf, site, title, summary, tags, key points, reading time and keeping tier.
 * Each test builds clips through pushedClip and files them with a RuleFiler over a SkillCatalogue,
 * which is empty unless it is parsed from JSON. It then compares the Filing's fields. Long texts
 * come from longText or from repeated words, so that the reading fields, which short texts lack,
 * appear.
 */
#include "server/filing/RuleFiler.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Sets only the fields these tests look at: a fixed identifier, the kind, the text, an optional
// source link and a copy count of 1. The pinned flag and every other field keep their defaults.
PushedClip pushedClip(const QString &kind, const QString &text,
                      const std::optional<QString> &sourceUrl = std::nullopt)
{
    PushedClip clip;
    clip.id = QStringLiteral("5e0c1f62-9bd8-4f5a-8d8e-1b2f3c4d5e6f");
    clip.kind = kind;
    clip.text = text;
    clip.sourceUrl = sourceUrl;
    clip.copyCount = 1;
    return clip;
}

// Builds prose from the words word0 to word6 in turn. Every 50th word closes a paragraph ending in
// ". More follows.", and paragraphs are joined by blank lines. Words past the last full 50 are
// dropped, so longText(450) gives 9 paragraphs of 52 words, 468 words in all, and longText(120)
// gives only 2 paragraphs.
QString longText(int words)
{
    QStringList paragraphs;
    QString paragraph;
    for (int i = 0; i < words; ++i) {
        paragraph += QStringLiteral("word%1 ").arg(i % 7);
        if (i % 50 == 49) {
            paragraphs.append(paragraph.trimmed() + QStringLiteral(". More follows."));
            paragraph.clear();
        }
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

struct ShelfCase
{
    const char *name;
    PushedClip clip;
    const char *shelf;
};

// Lets Google Test print a failing parameter by its case name rather than as raw bytes.
void PrintTo(const ShelfCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class ShelfTest : public testing::TestWithParam<ShelfCase>
{};

TEST_P(ShelfTest, FilesOntoTheExpectedShelf)
{
    // A default catalogue holds no repositories, so no link here can be named as a catalogue
    // repository.
    const SkillCatalogue catalogue;
    const Filing filing = RuleFiler(catalogue).file(GetParam().clip, std::nullopt);

    EXPECT_EQ(filing.aiState, "done");
    // value_or turns a missing shelf into an empty string, so a clip filed onto no shelf fails
    // against every expected name instead of throwing.
    EXPECT_EQ(filing.collection.value_or(QString()), GetParam().shelf);
}

// Each case gives a kind, its content and the shelf it must land on. The last argument names every
// generated test after its case, so the names must stay unique and be made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    ByKindAndContent, ShelfTest,
    testing::Values(
        ShelfCase{"ShopLink", pushedClip("url", "https://www.etsy.com/listing/1"), "shop"},
        ShelfCase{"CodeHost", pushedClip("url", "https://gitlab.com/a/b"), "code"},
        ShelfCase{"Documentation", pushedClip("url", "https://docs.example.com/guide"),
                  "reference"},
        ShelfCase{"OtherLink", pushedClip("url", "https://example.org/essay"), "read"},
        ShelfCase{"Address", pushedClip("email", "ann@example.com"), "people"},
        ShelfCase{"Phone", pushedClip("phone", "+44 20 7946 0000"), "people"},
        ShelfCase{"Shell", pushedClip("command", "ls -la"), "code"},
        ShelfCase{"Colour", pushedClip("color", "#ff8800"), "reference"},
        ShelfCase{"Prompt", pushedClip("text", "You are a careful editor. Shorten this."),
                  "prompts"},
        ShelfCase{"Placeholder", pushedClip("markdown", "Summarise {{text}} in a line"), "prompts"},
        ShelfCase{"Note", pushedClip("text", "buy oat milk"), "ideas"},
        ShelfCase{"LongText", pushedClip("text", longText(400)), "read"},
        ShelfCase{"Picture", pushedClip("image", ""), "ideas"}),
    [](const testing::TestParamInfo<ShelfCase> &info) { return info.param.name; });

TEST(RuleFilerTest, ALearnedRuleComesFirst)
{
    const SkillCatalogue catalogue;
    const Filing filing = RuleFiler(catalogue).file(
        pushedClip("text", "a quote", QStringLiteral("https://www.Example.org/x")), "shop");

    EXPECT_EQ(filing.collection, "shop");
    EXPECT_EQ(filing.ruleSite, "example.org");
    EXPECT_EQ(filing.site, "example.org");
}

TEST(RuleFilerTest, ALinkToACatalogueRepositoryNamesIt)
{
    QString error;
    // A catalogue of one repository whose owner is capitalised. A parse failure fills error, which
    // the assertion prints.
    const std::optional<SkillCatalogue> catalogue = SkillCatalogue::fromJson(
        R"({"repositories":[{"owner":"Acme","repo":"skills","stars":1,"defaultBranch":"main",
            "ref":"main","marketplace":false,"skills":[]}]})",
        &error);
    ASSERT_TRUE(catalogue) << error.toStdString();
    const RuleFiler filer(*catalogue);

    // This link differs from the catalogue in case and ends in .git, yet it still matches. The
    // repository keeps the catalogue's spelling in its id. A link to another repository under the
    // same owner falls back to the code shelf.
    const Filing known =
        filer.file(pushedClip("url", "https://github.com/acme/skills.git"), std::nullopt);
    const Filing unknown =
        filer.file(pushedClip("url", "https://github.com/acme/other"), std::nullopt);

    ASSERT_TRUE(known.skillRepo);
    EXPECT_EQ(known.skillRepo->id(), "Acme/skills");
    EXPECT_EQ(known.collection, "skills");
    EXPECT_FALSE(unknown.skillRepo);
    EXPECT_EQ(unknown.collection, "code");
}

TEST(RuleFilerTest, LongTextsGetReadingFields)
{
    const SkillCatalogue catalogue;
    // The 468 words that longText gives are enough for every reading field and give 3 minutes.
    // Even with nine paragraphs, only three key points come out.
    const Filing filing =
        RuleFiler(catalogue).file(pushedClip("text", longText(450)), std::nullopt);

    EXPECT_EQ(filing.readingMinutes, 3);
    ASSERT_TRUE(filing.keyPoints);
    EXPECT_EQ(filing.keyPoints->size(), 3);
    EXPECT_TRUE(filing.readingValue);
    EXPECT_TRUE(filing.readingReason);
    EXPECT_TRUE(filing.summary);
}

// A long text costs its filing no more than its opening does: the shelf, title, summary, tags
// and key points come from the opening, the reading time from every word.
TEST(RuleFilerTest, ALongTextIsFiledByItsOpeningAndTimedByAllItsWords)
{
    const SkillCatalogue catalogue;
    // 20000 words of alpha and beta come first, then 20000 of zebra. The 40000 words in all give
    // 200 minutes, while tags come only from the opening, so zebra is never a tag.
    const QString text =
        QStringLiteral("alpha beta ").repeated(10000) + QStringLiteral("zebra ").repeated(20000);

    const Filing filing = RuleFiler(catalogue).file(pushedClip("text", text), std::nullopt);

    EXPECT_EQ(filing.readingMinutes, 200);
    EXPECT_TRUE(filing.tags.contains(QStringLiteral("alpha")));
    EXPECT_FALSE(filing.tags.contains(QStringLiteral("zebra")));
}

TEST(RuleFilerTest, ShortTextsHaveNoReadingFields)
{
    const SkillCatalogue catalogue;
    const Filing filing =
        RuleFiler(catalogue).file(pushedClip("text", "a short thought"), std::nullopt);

    // These fields are compared against nullopt, so they must be absent, not merely empty. A text
    // this short is its own whole title.
    EXPECT_FALSE(filing.readingMinutes);
    EXPECT_FALSE(filing.keyPoints);
    EXPECT_EQ(filing.title, "a short thought");
}

TEST(RuleFilerTest, PinnedClipsAreKeepersAndTinyOnesEphemeral)
{
    const SkillCatalogue catalogue;
    const RuleFiler filer(catalogue);
    PushedClip pinned = pushedClip("text", "a thought worth keeping");
    pinned.pinned = true;

    EXPECT_EQ(filer.file(pinned, std::nullopt).tier, "keeper");
    // A two-character number clip is tiny enough to be ephemeral, while a pinned clip is a keeper
    // whatever its length.
    EXPECT_EQ(filer.file(pushedClip("number", "42"), std::nullopt).tier, "ephemeral");
}

TEST(RuleFilerTest, TitlesAreCutAtAWord)
{
    const SkillCatalogue catalogue;
    // A heading of 50 a's, a space and 60 b's. The heading mark goes, and the b word would pass
    // the title's limit, so it is dropped whole and an ellipsis follows: 51 characters in all.
    const QString line = QStringLiteral("# ") + QString(50, u'a') + u' ' + QString(60, u'b');

    const Filing filing = RuleFiler(catalogue).file(pushedClip("markdown", line), std::nullopt);

    EXPECT_EQ(filing.title, QString(50, u'a') + QStringLiteral("…"));
}

// Long texts whose key points and summary must read as plain sentences: the words stay, the
// marks go, and neither a heading nor the next line of a list runs into a point.
TEST(RuleFilerTest, KeyPointsAndSummaryArePlainSentences)
{
    // 160 filler words closing in a period are added to each case so the text is long enough for
    // key points and a summary. Every expected list holds three points, so the filler never shows
    // in them.
    const QString filler = QString(QStringLiteral("filler ")).repeated(160).trimmed() + u'.';
    struct Case
    {
        const char *name;
        const char *kind;
        QString text;
        QStringList points;
        QString summary;
    };
    // Headings, by hash or by underline, are skipped. List marks and checkboxes go, and emphasis,
    // code, quote and strike marks are stripped. A link or picture keeps its words, an
    // angle-bracketed link keeps its address, and underscores inside words stay. The summary is
    // the opening after any heading: its first two sentences, or its first two lines in the list
    // case.
    const Case cases[] = {
        {"a heading then paragraphs",
         "markdown",
         QStringLiteral("# Long markdown notes\n\n## Section 1\n\nIdeas gather in the margins. "
                        "They wait there.\n\nSection 2\n---------\nNotes become essays slowly. "
                        "Some never do.\n\n### Last\nClosing thoughts end here.\n\n") +
             filler,
         {"Ideas gather in the margins.", "Notes become essays slowly.",
          "Closing thoughts end here."},
         "Ideas gather in the margins. They wait there."},
        {"a list without blank lines",
         "markdown",
         QStringLiteral("Shopping for the week\n- apples from the market\n* [x] bread, two "
                        "loaves\n2) milk for the\n   morning coffee\n\n") +
             filler,
         {"Shopping for the week", "apples from the market", "bread, two loaves"},
         "Shopping for the week apples from the market"},
        {"emphasis and a link",
         "markdown",
         QStringLiteral("Some **bold ideas** and *italic asides*, with a [link number "
                        "1](https://example.org/1). Then `code` and __strong__ words.\n\n> A "
                        "~~struck~~ quote with ![a picture](p.png) in it. More.\n\nSee "
                        "<https://example.org/2> and snake_case_names. Done.\n\n") +
             filler,
         {"Some bold ideas and italic asides, with a link number 1.",
          "A struck quote with a picture in it.",
          "See https://example.org/2 and snake_case_names."},
         "Some bold ideas and italic asides, with a link number 1. Then code and strong words."},
        {"plain prose",
         "text",
         QStringLiteral("The first paragraph opens here. It goes on.\n\nThe second one "
                        "follows. It ends.\n\nA third closes. Truly.\n\n") +
             filler,
         {"The first paragraph opens here.", "The second one follows.", "A third closes."},
         "The first paragraph opens here. It goes on."},
    };
    const SkillCatalogue catalogue;
    for (const Case &test : cases) {
        const Filing filing =
            RuleFiler(catalogue).file(pushedClip(test.kind, test.text), std::nullopt);
        // The case name goes into the failure message, since the loop runs all four cases in one
        // test.
        EXPECT_EQ(filing.keyPoints, test.points) << test.name;
        EXPECT_EQ(filing.summary, test.summary) << test.name;
    }
}

} // namespace

/*
 * Checks InspectorContent's and KindBlock's derived values for a clip: whether its text is the
 * headline, whether code is the content, which block to show, which hero picture to show, when the
 * digest and summary line appear, and how image text, file lists and colours are read. Clips come
 * from clipOf and are adjusted per case; display values come from a ClipDisplay built at the fixed
 * test time. Tables cover kinds crossed with secret, repository and title, and hero choices where
 * each rule falls through to the next.
 */
#include "ui/inspector/model/InspectorContent.h"

#include "common/QtPrinters.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/inspector/KindBlock.h"

#include <gtest/gtest.h>

using Hero = InspectorContent::Hero;
using Block = KindBlock::Block;

namespace {

// Members are in this order because each is built from the one before it.
struct Names
{
    FakeApplicationIndex applications;
    SourceName names{&applications};
    DisplayContext context{names, usEnglish(), QStringLiteral("/home/ada")};

    // Display for a clip at the fixed test time, through this object's context.
    ClipDisplay display(const Clip &clip) { return ClipDisplay(clip, testNow(), context); }
};

struct DerivedCase
{
    const char *name;
    friend void PrintTo(const DerivedCase &c, std::ostream *out) { *out << c.name; }
    ClipKind kind;
    bool secret;
    bool repository;
    bool titled;
    bool headline;
    bool codeIsContent;
    Block block;
};

class DerivedValues : public testing::TestWithParam<DerivedCase>
{};

TEST_P(DerivedValues, FollowKindSecretAndRepository)
{
    const DerivedCase &c = GetParam();
    // Colour clips get a hex colour that parses; every other kind gets a line of code as text.
    Clip clip = clipOf(c.kind, c.kind == ClipKind::Color ? QStringLiteral("#ff8000")
                                                         : QStringLiteral("let x = 1"));
    if (c.secret)
        clip.sensitive = SensitiveReason::ApiKey;
    if (c.repository)
        clip.skillRepo = SkillRepoRef{QStringLiteral("ada"), QStringLiteral("tools")};
    if (c.titled)
        clip.title = QStringLiteral("A title from the server");
    Names names;
    const ClipDisplay display = names.display(clip);
    EXPECT_EQ(InspectorContent::textIsHeadline(clip, display), c.headline);
    EXPECT_EQ(InspectorContent::codeIsTheContent(clip, display), c.codeIsContent);
    // The block is asked with the headline result, so it depends on the headline rule as well as
    // on the kind.
    EXPECT_EQ(KindBlock::of(clip, InspectorContent::textIsHeadline(clip, display)), c.block);
}

// Plain text and phone numbers are headlines; a title turns text into a text box; a secret
// outranks a repository and the kind; code is the content only while untitled, but still shows the
// code block when titled.
INSTANTIATE_TEST_SUITE_P(
    Table, DerivedValues,
    testing::Values(
        DerivedCase{"Text", ClipKind::Text, false, false, false, true, false, Block::None},
        DerivedCase{"TitledText", ClipKind::Text, false, false, true, false, false, Block::TextBox},
        DerivedCase{"SecretText", ClipKind::Text, true, false, false, false, false, Block::Secret},
        DerivedCase{"RepositoryText", ClipKind::Text, false, true, false, false, false,
                    Block::SkillRepository},
        DerivedCase{"Phone", ClipKind::Phone, false, false, false, true, false, Block::None},
        DerivedCase{"Code", ClipKind::Code, false, false, false, false, true, Block::Code},
        DerivedCase{"TitledCode", ClipKind::Code, false, false, true, false, false, Block::Code},
        DerivedCase{"SecretCode", ClipKind::Code, true, false, false, false, false, Block::Secret},
        DerivedCase{"SecretRepository", ClipKind::Url, true, true, false, false, false,
                    Block::Secret},
        DerivedCase{"Colour", ClipKind::Color, false, false, false, false, false, Block::Colour},
        DerivedCase{"Markdown", ClipKind::Markdown, false, false, false, false, false,
                    Block::Markdown}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InspectorContentTest, TextEqualToItsTitleUpToWhiteSpaceHasNoTextBox)
{
    // The text differs from its title only by surrounding white space and line feeds, so no box
    // repeats it.
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("\n  Same words \n"));
    clip.title = QStringLiteral("Same words");
    EXPECT_EQ(KindBlock::of(clip, false), Block::None);
    clip.title = QStringLiteral("Other words");
    EXPECT_EQ(KindBlock::of(clip, false), Block::TextBox);
}

struct HeroCase
{
    const char *name;
    friend void PrintTo(const HeroCase &c, std::ostream *out) { *out << c.name; }
    ClipKind kind;
    QString text;
    std::optional<QString> imageURL;
    bool pictureAtHand;
    Hero hero;
};

class HeroChoice : public testing::TestWithParam<HeroCase>
{};

TEST_P(HeroChoice, FallsThroughToTheNextRule)
{
    const HeroCase &c = GetParam();
    Clip clip = clipOf(c.kind, c.text);
    clip.imageURL = c.imageURL;
    // The predicate ignores its URL and returns the case's fixed answer about whether the picture
    // is at hand.
    EXPECT_EQ(InspectorContent::hero(clip, [&](const QUrl &) { return c.pictureAtHand; }), c.hero);
}

const QString localPicture = QStringLiteral("file:///library/images/a.png");
const QString webPicture = QStringLiteral("https://example.com/a.png");

// A local image shows only when at hand; a web address wins for any kind whose earlier rule fails;
// a colour shows a swatch only when it parses; a local link picture at hand shows as the link's
// picture; other schemes such as ftp give nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, HeroChoice,
    testing::Values(
        HeroCase{"ImageAtHand", ClipKind::Image, "Shot", localPicture, true, Hero::Image},
        HeroCase{"ImageNotAtHandWithoutWeb", ClipKind::Image, "Shot", localPicture, false,
                 Hero::None},
        HeroCase{"ImageWithWebAddress", ClipKind::Image, "Shot", webPicture, true,
                 Hero::WebPicture},
        HeroCase{"Colour", ClipKind::Color, "#336699", std::nullopt, false, Hero::Swatch},
        HeroCase{"UnparsedColourFallsToWeb", ClipKind::Color, "hsl(1 2 3)", webPicture, false,
                 Hero::WebPicture},
        HeroCase{"UnparsedColour", ClipKind::Color, "hsl(1 2 3)", std::nullopt, false, Hero::None},
        HeroCase{"LinkWithWebPicture", ClipKind::Url, "https://a.org", webPicture, false,
                 Hero::WebPicture},
        HeroCase{"LinkWithLocalPicture", ClipKind::Url, "https://a.org", localPicture, true,
                 Hero::LinkPicture},
        HeroCase{"LinkWithOtherScheme", ClipKind::Url, "https://a.org", "ftp://a.org/a.png", true,
                 Hero::None},
        HeroCase{"TextWithWebPicture", ClipKind::Text, "Words", webPicture, false,
                 Hero::WebPicture}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InspectorContentTest, SecretHasNoHeroDigestOrSummary)
{
    Clip clip = clipOf(ClipKind::Image, QStringLiteral("Shot"));
    clip.imageURL = localPicture;
    // Sensitive: even with a picture at hand and key points set, nothing of the content shows.
    clip.sensitive = SensitiveReason::Concealed;
    clip.summary = QStringLiteral("What it is");
    clip.keyPoints = QStringList{QStringLiteral("One")};
    EXPECT_EQ(InspectorContent::hero(clip, [](const QUrl &) { return true; }), Hero::None);
    EXPECT_FALSE(InspectorContent::showsDigest(clip));
    EXPECT_FALSE(InspectorContent::showsSummaryLine(clip));
}

TEST(InspectorContentTest, KeyPointsTakeThePlaceOfTheSummaryLine)
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://a.org"));
    clip.summary = QStringLiteral("What it is");
    // The summary line shows while keyPoints is unset or an empty list; only a non-empty list
    // replaces it with the digest.
    EXPECT_TRUE(InspectorContent::showsSummaryLine(clip));
    clip.keyPoints = QStringList();
    EXPECT_TRUE(InspectorContent::showsSummaryLine(clip));
    EXPECT_FALSE(InspectorContent::showsDigest(clip));
    clip.keyPoints = QStringList{QStringLiteral("One")};
    EXPECT_FALSE(InspectorContent::showsSummaryLine(clip));
    EXPECT_TRUE(InspectorContent::showsDigest(clip));
}

TEST(InspectorContentTest, HeadlineTurnsLongAfterOneHundredAndFiftyNineCharacters)
{
    // The emoji is one character of two UTF-16 units.
    const QString start = QStringLiteral("😀") + QString(157, u'a');
    struct Case
    {
        QString text;
        bool isLong;
    };
    for (const Case &c : {Case{start + u'b', false}, Case{start + QStringLiteral("bc"), true}}) {
        const Clip clip = clipOf(ClipKind::Text, c.text);
        EXPECT_EQ(InspectorContent::headlineIsLong(clip), c.isLong) << c.text.size();
    }
}

TEST(InspectorContentTest, ImageTextIsWhatFollowsTheFirstBlankLine)
{
    // Everything after the first blank line, trimmed at both ends, with inner blank lines kept; no
    // blank line, or only white space after it, gives nullopt.
    EXPECT_EQ(KindBlock::recognisedText(QStringLiteral("Shot\n\n  Total 12\n\nPaid \n")),
              QStringLiteral("Total 12\n\nPaid"));
    EXPECT_EQ(KindBlock::recognisedText(QStringLiteral("Shot\nno gap")), std::nullopt);
    EXPECT_EQ(KindBlock::recognisedText(QStringLiteral("Shot\n\n \n\t")), std::nullopt);
}

TEST(InspectorContentTest, FileListDropsEmptyLines)
{
    // The empty line between paths and the one left by the final feed are both dropped.
    EXPECT_EQ(KindBlock::filePaths(QStringLiteral("/home/ada/a.txt\n\n/tmp/b.txt\n")),
              QStringList({QStringLiteral("/home/ada/a.txt"), QStringLiteral("/tmp/b.txt")}));
}

TEST(InspectorContentTest, ColourRowsWriteHexRgbAndTheLiteral)
{
    // 0.5 × 255 = 127.5 is written as 7F; the SwiftUI row shows three decimals and only the first
    // three components.
    const QList<KindBlock::ColourRow> rows = KindBlock::colourRows({1, 0.5, 0, 0.3});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (KindBlock::ColourRow{QStringLiteral("Hex"), QStringLiteral("#FF7F00")}));
    EXPECT_EQ(rows[1].label, QStringLiteral("RGB"));
    EXPECT_EQ(rows[2], (KindBlock::ColourRow{
                           QStringLiteral("SwiftUI"),
                           QStringLiteral("Color(red: 1.000, green: 0.500, blue: 0.000)")}));
}

} // namespace

/*
 * Checks that a link clip's monogram takes its letter and palette colour from the site, or else
 * from the host written in the link. The letter is the first whole grapheme of the first non-empty
 * dot-separated piece, upper-cased the same way in every locale, and "?" when there is nothing to
 * take. A separate test fixes how a 64-bit hash becomes a palette index for hashes whose signed
 * value is negative.
 */
#include "ui/clipkit/Monogram.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Palette order: orange, indigo, teal, purple, green, pink, brown, red, cyan, mint.
constexpr int orange = 0;
constexpr int indigo = 1;
constexpr int purple = 3;
// Each constant is its colour's position in the palette order above.
constexpr int brown = 6;

struct MonogramCase
{
    const char *name;
    std::optional<QString> site;
    QString text;
    QString letter;
    // Cases without an index check only the letter.
    std::optional<int> index = std::nullopt; // checked when given
};

void PrintTo(const MonogramCase &c, std::ostream *out)
{
    *out << c.name;
}

class Monograms : public testing::TestWithParam<MonogramCase>
{};

TEST_P(Monograms, letterAndColourFollowTheHost)
{
    Clip clip;
    clip.kind = ClipKind::Url;
    clip.site = GetParam().site;
    clip.text = GetParam().text;
    const Monogram monogram = Monogram::of(clip);
    EXPECT_EQ(monogram.letter, GetParam().letter);
    if (GetParam().index) {
        EXPECT_EQ(monogram.paletteIndex, *GetParam().index);
    }
}

// An empty site still wins over a host in the text: it gives "?" on indigo instead of a letter
// from example.com.
const MonogramCase monogramCases[] = {
    {"noSiteNoHostIsQuestionMarkOnBrown", std::nullopt, QStringLiteral("not a link"),
     QStringLiteral("?"), brown},
    {"abcIsPurpleA", QStringLiteral("abc"), {}, QStringLiteral("A"), purple},
    {"emptySiteIsQuestionMarkOnIndigo", QString(), QStringLiteral("https://example.com"),
     QStringLiteral("?"), indigo},
    {"siteWinsOverTextHost", QStringLiteral("news.site"), QStringLiteral("https://other.org"),
     QStringLiteral("N")},
    // Its hash wraps to -4573685883600496706.
    {"hostOfTextWithoutWwwHashWrapsNegative", std::nullopt,
     QStringLiteral("https://www.example.com/a"), QStringLiteral("E"), 6},
    // The colour of the host as written: "example.com" would be brown.
    {"hostAsWrittenGivesTheColour", std::nullopt, QStringLiteral("https://www.Example.COM/a"),
     QStringLiteral("E"), orange},
    {"emptyPiecesAreDropped", QStringLiteral("..x.y"), {}, QStringLiteral("X")},
    {"onlyDotsIsQuestionMark", QStringLiteral("..."), {}, QStringLiteral("?")},
    {"wholeGraphemeOfCombiningMark",
     QStringLiteral("e\u0301cole.fr"),
     {},
     QStringLiteral("E\u0301")},
    {"wholeGraphemeOfEmojiWithModifier",
     QStringLiteral("\U0001F44D\U0001F3FD.to"),
     {},
     QStringLiteral("\U0001F44D\U0001F3FD")},
    {"upperCaseIsLocaleIndependent", QStringLiteral("istanbul.tr"), {}, QStringLiteral("I")},
};

INSTANTIATE_TEST_SUITE_P(Monogram, Monograms, testing::ValuesIn(monogramCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Monogram, magnitudeOfEveryHashFitsUnsigned)
{
    // These match taking the magnitude of the hash read as signed, modulo the ten colours. 2^63
    // mod 10 is 8, 1 mod 10 is 1, and 177636 mod 10 is 6.
    EXPECT_EQ(Monogram::paletteIndexOfHash(std::uint64_t(1) << 63), 8); // -2^63
    EXPECT_EQ(Monogram::paletteIndexOfHash(~std::uint64_t(0)), 1);      // -1
    EXPECT_EQ(Monogram::paletteIndexOfHash(177636), 6);
}

} // namespace

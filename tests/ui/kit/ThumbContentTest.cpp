/*
 * Checks that ThumbContent::choose picks a clip's thumbnail tile by the first rule that holds,
 * using a table of clips. In that order a secret outranks a picture, the skills shelf outranks a
 * web image, an agent icon outranks kind symbols, and the ephemeral clock outranks shelf symbols.
 * Each case builds its clip lazily through small helpers that set one field on a copy. Every
 * choice uses the same sources, which decode only one local file and find an icon for only one
 * tool. Symbol tiles also compare the symbol name, and two further tests check what remote and
 * swatch tiles carry.
 */
#include "ui/clipkit/ThumbContent.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Tile = ThumbContent::Tile;

const QString localFile = QStringLiteral("file:///library/images/a.png");

Clip thumbClip(ClipKind kind, const QString &text = QStringLiteral("something"))
{
    Clip clip;
    clip.kind = kind;
    clip.text = text;
    return clip;
}

// Sources with one decoded local file and one installed tool.
ThumbSources sources()
{
    // Any file other than localFile decodes to nothing, so the picture tile can only be reached
    // through localFile; that file gives a 4×4 red picture.
    return {[](const QUrl &file) -> std::optional<QImage> {
                if (file != QUrl(localFile))
                    return std::nullopt;
                QImage picture(4, 4, QImage::Format_RGB32);
                picture.fill(Qt::red);
                return picture;
            },
            [](const std::optional<QString> &tool) -> std::optional<QIcon> {
                // Only the one tool name gets an icon; any other name, or none, yields nullopt,
                // which the tool-without-icon cases rely on.
                if (tool != QStringLiteral("Codex"))
                    return std::nullopt;
                QPixmap pixmap(8, 8);
                pixmap.fill(Qt::blue);
                return QIcon(pixmap);
            }};
}

struct ThumbCase
{
    const char *name;
    std::function<Clip()> clip;
    Tile tile;
    // Left empty for other tiles, where the test does not compare it.
    QString symbol = {}; // for the symbol tile
};

void PrintTo(const ThumbCase &c, std::ostream *out)
{
    *out << c.name;
}

class ThumbRules : public testing::TestWithParam<ThumbCase>
{};

TEST_P(ThumbRules, firstRuleThatHoldsDecides)
{
    const ThumbContent content = ThumbContent::choose(GetParam().clip(), sources());
    EXPECT_EQ(content.tile, GetParam().tile);
    if (GetParam().tile == Tile::Symbol) {
        EXPECT_EQ(content.symbol, GetParam().symbol);
    }
}

Clip image(const QString &location)
{
    Clip clip = thumbClip(ClipKind::Image);
    clip.imageURL = location;
    return clip;
}

Clip withShelf(Clip clip, Collection shelf)
{
    clip.collection = shelf;
    return clip;
}

Clip withImage(Clip clip, const QString &location)
{
    clip.imageURL = location;
    return clip;
}

Clip fromAgent(Clip clip, const QString &tool)
{
    clip.origin = ClipOrigin::Agent;
    clip.agentClient = tool;
    return clip;
}

Clip ephemeral(Clip clip)
{
    clip.tier = Tier::Ephemeral;
    return clip;
}

Clip secret(Clip clip)
{
    clip.sensitive = SensitiveReason::Concealed;
    return clip;
}

// A concealed image shows the lock even though its file would decode. Local files that are not
// loaded, a media: location or an unparsable address fall back to the photo symbol, while an https
// address gives the remote tile.
const ThumbCase thumbCases[] = {
    {"secretImageWithFileShowsLock", [] { return secret(image(localFile)); }, Tile::Lock},
    {"imageWithDecodedFile", [] { return image(localFile); }, Tile::Picture},
    {"imageWhoseFileIsNotLoadedFallsToSymbol",
     [] { return image(QStringLiteral("file:///library/images/gone.png")); }, Tile::Symbol,
     QStringLiteral("photo")},
    {"imageStillOnServerFallsToSymbol", [] { return image(QStringLiteral("media:abc")); },
     Tile::Symbol, QStringLiteral("photo")},
    {"imageWithUnparsableLocationFallsToSymbol",
     [] { return image(QStringLiteral("http://[::1")); }, Tile::Symbol, QStringLiteral("photo")},
    {"imageWithWebLocationShowsRemote",
     [] { return image(QStringLiteral("https://example.com/a.png")); }, Tile::Remote},
    {"translucentColour", [] { return thumbClip(ClipKind::Color, QStringLiteral("#ff000080")); },
     Tile::Swatch},
    {"unparsableColourFallsToSymbol",
     [] { return thumbClip(ClipKind::Color, QStringLiteral("hsl(0, 50%, 50%)")); }, Tile::Symbol,
     QStringLiteral("paintpalette")},
    {"colourOnSkillsShelfStaysSwatch",
     [] {
         // A colour on the skills shelf stays a swatch, so the swatch rule is checked before the
         // skills shelf.
         return withShelf(thumbClip(ClipKind::Color, QStringLiteral("#fff")), Collection::Skills);
     },
     Tile::Swatch},
    {"textOnSkillsShelfWithWebImageShowsSkills",
     [] {
         // Text on the skills shelf shows the skills tile even with a web image, so skills
         // outranks remote here.
         return withImage(withShelf(thumbClip(ClipKind::Text), Collection::Skills),
                          QStringLiteral("https://example.com/a.png"));
     },
     Tile::Skills},
    {"linkToSkillRepository",
     [] {
         Clip clip = thumbClip(ClipKind::Url, QStringLiteral("https://github.com/o/r"));
         clip.skillRepo = SkillRepoRef{QStringLiteral("o"), QStringLiteral("r")};
         return clip;
     },
     Tile::Skills},
    {"linkWithWebImage",
     [] {
         return withImage(thumbClip(ClipKind::Url, QStringLiteral("https://example.com")),
                          QStringLiteral("https://example.com/og.png"));
     },
     Tile::Remote},
    {"linkWithOtherSchemeShowsMonogram",
     [] {
         // Only a web address gives a remote tile; an ftp image leaves the link on its monogram.
         return withImage(thumbClip(ClipKind::Url, QStringLiteral("https://example.com")),
                          QStringLiteral("ftp://example.com/og.png"));
     },
     Tile::Monogram},
    {"agentClipOfInstalledTool", [] { return fromAgent(thumbClip(ClipKind::Text), "Codex"); },
     Tile::AgentIcon},
    {"agentTextOfToolWithoutIconFallsToSymbol",
     [] { return fromAgent(thumbClip(ClipKind::Text), "Claude"); }, Tile::Symbol,
     QStringLiteral("text.quote")},
    {"agentLinkOfToolWithoutIconFallsToMonogram",
     [] { return fromAgent(thumbClip(ClipKind::Url, QStringLiteral("https://a.b")), "Claude"); },
     Tile::Monogram},
    {"userClipNamingToolIsNoAgentClip",
     [] {
         Clip clip = thumbClip(ClipKind::Text);
         // agentClient alone is not enough: the agent rule also needs origin Agent.
         clip.agentClient = QStringLiteral("Codex");
         return clip;
     },
     Tile::Symbol, QStringLiteral("text.quote")},
    {"ephemeralTextOnIdeasShowsClock",
     [] { return ephemeral(withShelf(thumbClip(ClipKind::Text), Collection::Ideas)); },
     Tile::Symbol, QStringLiteral("clock")},
    {"ephemeralOnSkillsShelfShowsSkills",
     [] { return ephemeral(withShelf(thumbClip(ClipKind::Text), Collection::Skills)); },
     Tile::Skills},
    {"textOnIdeasShowsShelfSymbol",
     [] { return withShelf(thumbClip(ClipKind::Text), Collection::Ideas); }, Tile::Symbol,
     QStringLiteral("lightbulb")},
    {"markdownOnUserShelfOverServerShelf",
     [] {
         Clip clip = withShelf(thumbClip(ClipKind::Markdown), Collection::Ideas);
         // userCollection wins over collection, so the symbol of Shop shows instead of that of
         // Ideas.
         clip.userCollection = Collection::Shop;
         return clip;
     },
     Tile::Symbol, QStringLiteral("bag")},
    {"codeOnIdeasShowsKindSymbol",
     [] { return withShelf(thumbClip(ClipKind::Code), Collection::Ideas); }, Tile::Symbol,
     QStringLiteral("chevron.left.forwardslash.chevron.right")},
    {"textWithoutShelfShowsKindSymbol", [] { return thumbClip(ClipKind::Text); }, Tile::Symbol,
     QStringLiteral("text.quote")},
    {"plainLinkShowsMonogram",
     [] { return thumbClip(ClipKind::Url, QStringLiteral("https://example.com")); },
     Tile::Monogram},
};

INSTANTIATE_TEST_SUITE_P(Thumbnail, ThumbRules, testing::ValuesIn(thumbCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ThumbContent, remoteTileCarriesAddressAndMonogramOfItsLink)
{
    Clip clip = thumbClip(ClipKind::Url, QStringLiteral("https://www.example.com/page"));
    clip.imageURL = QStringLiteral("https://cdn.example.com/og.png");
    const ThumbContent content = ThumbContent::choose(clip, sources());
    EXPECT_EQ(content.remote, QUrl(QStringLiteral("https://cdn.example.com/og.png")));
    EXPECT_EQ(content.monogram.letter, QStringLiteral("E"));
}

TEST(ThumbContent, swatchCarriesParsedColour)
{
    const ThumbContent content =
        ThumbContent::choose(thumbClip(ClipKind::Color, QStringLiteral("#ff000080")), sources());
    EXPECT_EQ(content.color.red, 1.0);
    // #ff000080 parses to red 1.0 and alpha 0x80, that is 128/255, about 0.502, so alpha is
    // compared within a tolerance.
    EXPECT_NEAR(content.color.alpha, 128 / 255.0, 1e-9);
}

} // namespace

/*
 * Picks what a clip's thumbnail square shows by trying an ordered list of rule functions, each
 * returning a tile or nothing. The first tile returned wins, and choose() falls back to a monogram
 * when no rule applies. Rules that need a picture or an icon ask the ThumbSources callbacks, which
 * answer at once. A picture not yet available therefore just lets the next rule decide. The chosen
 * tile fills only the field that belongs to it.
 */
#include "ui/clipkit/ThumbContent.h"

#include "present/Vocabulary.h"

#include <array>

namespace {

using Rule = std::optional<ThumbContent> (*)(const Clip &, const ThumbSources &);

// Only a strictly parsed, absolute URL counts. A relative or malformed image location is treated
// as none, so both picture rules skip it.
std::optional<QUrl> imageLocation(const Clip &clip)
{
    if (!clip.imageURL)
        return std::nullopt;
    const QUrl url(*clip.imageURL, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

ThumbContent makeTile(ThumbContent::Tile tile)
{
    ThumbContent content;
    content.tile = tile;
    return content;
}

// As the first rule, the lock hides a sensitive clip before any later rule could show its picture
// or text.
std::optional<ThumbContent> lock(const Clip &clip, const ThumbSources &)
{
    if (!clip.sensitive)
        return std::nullopt;
    return makeTile(ThumbContent::Tile::Lock);
}

std::optional<ThumbContent> localPicture(const Clip &clip, const ThumbSources &sources)
{
    const std::optional<QUrl> url = imageLocation(clip);
    if (clip.kind != ClipKind::Image || !url || !url->isLocalFile())
        return std::nullopt;
    const std::optional<QImage> picture = sources.localPicture(*url);
    if (!picture)
        return std::nullopt;
    ThumbContent content = makeTile(ThumbContent::Tile::Picture);
    content.picture = *picture;
    return content;
}

std::optional<ThumbContent> swatch(const Clip &clip, const ThumbSources &)
{
    if (clip.kind != ClipKind::Color)
        return std::nullopt;
    const std::optional<ClipColor> color = ClipColor::parse(clip.text);
    if (!color)
        return std::nullopt;
    ThumbContent content = makeTile(ThumbContent::Tile::Swatch);
    content.color = *color;
    return content;
}

std::optional<ThumbContent> skills(const Clip &clip, const ThumbSources &)
{
    // Applies to a clip on the Skills shelf, and also to any clip that carries a skill repository
    // whatever its shelf.
    if (clip.shelf() != Collection::Skills && !clip.skillRepo)
        return std::nullopt;
    return makeTile(ThumbContent::Tile::Skills);
}

std::optional<ThumbContent> remotePicture(const Clip &clip, const ThumbSources &)
{
    const std::optional<QUrl> url = imageLocation(clip);
    // Any scheme that starts with "http" passes, so both http and https do. The monogram is filled
    // too, to stand in while the remote picture loads.
    if (!url || !url->scheme().startsWith(QLatin1String("http")))
        return std::nullopt;
    ThumbContent content = makeTile(ThumbContent::Tile::Remote);
    content.remote = *url;
    content.monogram = Monogram::of(clip);
    return content;
}

std::optional<ThumbContent> agentIcon(const Clip &clip, const ThumbSources &sources)
{
    if (clip.origin != ClipOrigin::Agent)
        return std::nullopt;
    const std::optional<QIcon> icon = sources.agentIcon(clip.agentClient);
    if (!icon)
        return std::nullopt;
    ThumbContent content = makeTile(ThumbContent::Tile::AgentIcon);
    content.icon = *icon;
    return content;
}

std::optional<ThumbContent> symbolTile(const Clip &clip, const ThumbSources &)
{
    // A URL clip gets no symbol tile. When no earlier rule matched, it falls through to the
    // monogram in choose().
    if (clip.kind == ClipKind::Url)
        return std::nullopt;
    ThumbContent content = makeTile(ThumbContent::Tile::Symbol);
    content.symbol = ThumbContent::symbolOf(clip);
    return content;
}

// The order is the precedence. For example, a sensitive image clip gets Lock and never Picture. A
// local image whose picture is not yet decoded falls through swatch, skills, remote and agent to
// the symbol tile.
constexpr std::array<Rule, 7> rules{lock,          localPicture, swatch,    skills,
                                    remotePicture, agentIcon,    symbolTile};

} // namespace

ThumbContent ThumbContent::choose(const Clip &clip, const ThumbSources &sources)
{
    for (const Rule rule : rules) {
        if (std::optional<ThumbContent> content = rule(clip, sources))
            return *content;
    }
    ThumbContent content = makeTile(Tile::Monogram);
    content.monogram = Monogram::of(clip);
    return content;
}

QString ThumbContent::symbolOf(const Clip &clip)
{
    if (clip.tier == Tier::Ephemeral)
        return QStringLiteral("clock");
    const std::optional<Collection> shelf = clip.shelf();
    const bool prose = clip.kind == ClipKind::Text || clip.kind == ClipKind::Markdown;
    // For example, a Markdown clip on a shelf shows the shelf's symbol, while a code or image clip
    // on the same shelf keeps its kind's symbol.
    if (!prose || !shelf)
        return ::symbol(clip.kind);
    return ::symbol(*shelf);
}

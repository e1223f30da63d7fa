/*
 * Derives, for each part of the detail view, a comparable key from the clip, its display data and
 * the view's state. Each function copies only the fields its part draws in the current case and
 * leaves the rest empty. An unrelated change to the clip then keeps the key equal, and the part is
 * not rebuilt.
 */
#include "ui/inspector/SectionKeys.h"

namespace SectionKeys {

namespace {

// The text only for the blocks that show it: an image's recognised text or a list of files
// is the clip's text, a link's box shows none of it.
bool kindBlockShowsText(KindBlock::Block block)
{
    switch (block) {
    case KindBlock::Block::None:
    case KindBlock::Block::SkillRepository:
    case KindBlock::Block::Secret:
        return false;
    case KindBlock::Block::Code:
    case KindBlock::Block::Colour:
    case KindBlock::Block::Files:
    case KindBlock::Block::Markdown:
    case KindBlock::Block::ImageText:
    case KindBlock::Block::TextBox:
        return true;
    }
    // Reached only for a value outside the enum; such a block counts as showing text.
    return true;
}

RepositoryTitleKey repositoryTitle(const Clip &clip)
{
    return {.text = clip.text,
            .imageURL = clip.imageURL,
            .repository = clip.skillRepo,
            .tier = clip.tier,
            .origin = clip.origin,
            .agentClient = clip.agentClient,
            .shelf = clip.shelf()};
}

} // namespace

HeroKey hero(const Clip &clip, InspectorContent::Hero hero, int pictures)
{
    HeroKey key{.hero = hero, .imageURL = clip.imageURL, .pictures = pictures};
    // Only a swatch draws the text, so other heroes ignore changes to it.
    if (hero == InspectorContent::Hero::Swatch)
        key.swatchText = clip.text;
    return key;
}

ShelfLineKey shelfLine(const Clip &clip, const ClipDisplay &display, bool editing)
{
    return {.shelfCase = ShelfLine::of(clip, display, editing),
            .collection = clip.collection,
            .userCollection = clip.userCollection,
            .ruleSite = clip.ruleSite};
}

TitleBlockKey titleBlock(const Clip &clip, const ClipDisplay &display, bool compact)
{
    TitleBlockKey key{.block = InspectorContent::titleBlock(clip, display, compact)};
    if (key.block == InspectorContent::TitleBlock::SkillRepository)
        key.repository = repositoryTitle(clip);
    // No title block: title, meta line and reading row stay empty, so every such key compares
    // equal.
    if (key.block == InspectorContent::TitleBlock::None)
        return key;
    key.title = display.title;
    key.titlePrefix = display.titlePrefix;
    if (InspectorContent::showsMetaLine(clip, display))
        key.metaLine = MetaLineKey{.source = display.source,
                                   .readingMinutes = clip.readingMinutes,
                                   .unread = InspectorContent::showsUnreadDot(clip)};
    // Expects readingValue to hold a value whenever showsReadingRow is true, since it is
    // dereferenced here.
    if (InspectorContent::showsReadingRow(clip))
        key.readingRow = ReadingRowKey{.value = *clip.readingValue, .reason = clip.readingReason};
    return key;
}

DigestKey digest(const Clip &clip)
{
    // With no digest the key is empty, so every digest-less clip compares equal and keyPoints is
    // never dereferenced.
    if (!InspectorContent::showsDigest(clip))
        return {};
    return {.summary = clip.summary, .keyPoints = *clip.keyPoints};
}

HeadlineAndSummaryKey headlineAndSummary(const Clip &clip, const ClipDisplay &display)
{
    HeadlineAndSummaryKey key;
    if (InspectorContent::textIsHeadline(clip, display))
        key.headline = clip.text;
    if (InspectorContent::showsSummaryLine(clip))
        key.summary = *clip.summary;
    return key;
}

ActionsKey actions(const ActionChoice &choice)
{
    return {.lead = choice.lead, .others = choice.others};
}

KindBlockKey kindBlock(const Clip &clip, const ClipDisplay &display, bool revealed, bool checking)
{
    KindBlockKey key{.block = KindBlock::of(clip, InspectorContent::textIsHeadline(clip, display))};
    if (key.block == KindBlock::Block::SkillRepository)
        key.repository = clip.skillRepo;
    // Reveal state counts only for secrets; changing it leaves other kinds' keys unchanged.
    if (key.block == KindBlock::Block::Secret) {
        key.revealed = revealed;
        key.checking = checking;
    }
    // A secret's text enters the key only once revealed, so revealing it changes the key and
    // rebuilds the block.
    if (kindBlockShowsText(key.block) || (key.block == KindBlock::Block::Secret && revealed))
        key.text = clip.text;
    return key;
}

NoteKey note(const Clip &clip, bool editing)
{
    // An editable note's key ignores the note's text, so a changed note keeps the key and the
    // field stays with what is typed.
    if (editing && !InspectorContent::isSecret(clip))
        return {.field = true};
    return {.note = clip.note};
}

} // namespace SectionKeys

#include "ui/inspector/SectionKeys.h"

#include "ui/inspector/KindBlock.h"
#include "ui/inspector/ShelfLine.h"

#include <QJsonArray>

namespace SectionKeys {

namespace {

template<class Enum> QJsonValue optionalEnum(const std::optional<Enum> &value)
{
    return value ? QJsonValue(int(*value)) : QJsonValue();
}

QJsonValue repository(const std::optional<SkillRepoRef> &ref)
{
    return ref ? QJsonValue(ref->owner + u'/' + ref->repo) : QJsonValue();
}

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

QJsonObject verbRecord(const ClipVerb &verb)
{
    return {
        {QStringLiteral("action"), int(verb.action())},
        {QStringLiteral("url"), verb.url().toString(QUrl::FullyEncoded)},
        {QStringLiteral("label"), verb.givenLabel()},
        {QStringLiteral("text"), verb.text()},
        {QStringLiteral("symbol"), verb.givenSymbol()},
        {QStringLiteral("owner"), verb.repository().owner},
        {QStringLiteral("repo"), verb.repository().repo},
    };
}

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
    return true;
}

} // namespace

Key hero(const Clip &clip, InspectorContent::Hero hero)
{
    Key key{{QStringLiteral("hero"), int(hero)},
            {QStringLiteral("imageURL"), optionalText(clip.imageURL)}};
    if (hero == InspectorContent::Hero::Swatch)
        key.insert(QStringLiteral("text"), clip.text);
    return key;
}

Key shelfLine(const Clip &clip, const ClipDisplay &display, bool editing)
{
    return {{QStringLiteral("case"), int(ShelfLine::of(clip, display, editing))},
            {QStringLiteral("collection"), optionalEnum(clip.collection)},
            {QStringLiteral("userCollection"), optionalEnum(clip.userCollection)},
            {QStringLiteral("ruleSite"), optionalText(clip.ruleSite)}};
}

Key titleBlock(const Clip &clip, const ClipDisplay &display, bool compact)
{
    const InspectorContent::TitleBlock block = InspectorContent::titleBlock(clip, display, compact);
    Key key{{QStringLiteral("block"), int(block)}};
    if (block == InspectorContent::TitleBlock::SkillRepository) {
        // The repository's picture is the clip's thumbnail, drawn from these.
        key.insert(QStringLiteral("text"), clip.text);
        key.insert(QStringLiteral("imageURL"), optionalText(clip.imageURL));
        key.insert(QStringLiteral("repository"), repository(clip.skillRepo));
        key.insert(QStringLiteral("tier"), optionalEnum(clip.tier));
        key.insert(QStringLiteral("origin"), int(clip.origin));
        key.insert(QStringLiteral("agentClient"), optionalText(clip.agentClient));
        key.insert(QStringLiteral("shelf"), optionalEnum(clip.shelf()));
    }
    if (block == InspectorContent::TitleBlock::None)
        return key;
    key.insert(QStringLiteral("title"), display.title);
    key.insert(QStringLiteral("titlePrefix"), optionalText(display.titlePrefix));
    if (InspectorContent::showsMetaLine(clip, display)) {
        key.insert(QStringLiteral("source"), optionalText(display.source));
        key.insert(QStringLiteral("readingMinutes"), clip.readingMinutes.value_or(-1));
        key.insert(QStringLiteral("unread"), InspectorContent::showsUnreadDot(clip));
    }
    if (InspectorContent::showsReadingRow(clip)) {
        key.insert(QStringLiteral("readingValue"), *clip.readingValue);
        key.insert(QStringLiteral("readingReason"), optionalText(clip.readingReason));
    }
    return key;
}

Key digest(const Clip &clip)
{
    if (!InspectorContent::showsDigest(clip))
        return {};
    return {{QStringLiteral("summary"), optionalText(clip.summary)},
            {QStringLiteral("keyPoints"), QJsonArray::fromStringList(*clip.keyPoints)}};
}

Key headlineAndSummary(const Clip &clip, const ClipDisplay &display)
{
    Key key;
    if (InspectorContent::textIsHeadline(clip, display))
        key.insert(QStringLiteral("headline"), clip.text);
    if (InspectorContent::showsSummaryLine(clip))
        key.insert(QStringLiteral("summary"), *clip.summary);
    return key;
}

Key actions(const ActionChoice &choice)
{
    QJsonArray others;
    for (const ClipVerb &verb : choice.others)
        others.append(verbRecord(verb));
    return {{QStringLiteral("lead"), verbRecord(choice.lead)}, {QStringLiteral("others"), others}};
}

Key kindBlock(const Clip &clip, const ClipDisplay &display, bool revealed, bool checking)
{
    const KindBlock::Block block =
        KindBlock::of(clip, InspectorContent::textIsHeadline(clip, display));
    Key key{{QStringLiteral("block"), int(block)}};
    if (block == KindBlock::Block::SkillRepository)
        key.insert(QStringLiteral("repository"), repository(clip.skillRepo));
    if (block == KindBlock::Block::Secret) {
        key.insert(QStringLiteral("revealed"), revealed);
        key.insert(QStringLiteral("checking"), checking);
    }
    if (kindBlockShowsText(block) || (block == KindBlock::Block::Secret && revealed))
        key.insert(QStringLiteral("text"), clip.text);
    return key;
}

Key note(const Clip &clip, bool editing)
{
    if (editing && !InspectorContent::isSecret(clip))
        return {{QStringLiteral("field"), true}};
    return {{QStringLiteral("note"), optionalText(clip.note)}};
}

} // namespace SectionKeys

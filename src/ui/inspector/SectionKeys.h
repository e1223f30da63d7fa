#pragma once

#include "clips/Clip.h"
#include "present/ClipDisplay.h"
#include "present/ClipVerb.h"
#include "ui/inspector/KindBlock.h"
#include "ui/inspector/ShelfLine.h"
#include "ui/inspector/model/ActionChoice.h"
#include "ui/inspector/model/InspectorContent.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What each part of the detail view is drawn from: two equal keys draw the part alike, so an
// update of the shown clip builds again only the parts whose key changed and leaves the rest,
// with their selections, scroll positions and open menus. The view's layout (which parts, in
// which sizes) is the host's and the clip's kind; these keys cover what varies within it. A
// group of fields a part shows only in some cases is optional, so that its showing counts too.
namespace SectionKeys {

struct HeroKey
{
    InspectorContent::Hero hero = InspectorContent::Hero::None;
    std::optional<QString> imageURL;
    std::optional<QString> swatchText;
    int pictures = 0; // the arrivals of its picture so far
    friend bool operator==(const HeroKey &, const HeroKey &) = default;
};

struct ShelfLineKey
{
    ShelfLine::Case shelfCase = ShelfLine::Case::Nothing;
    std::optional<Collection> collection;
    std::optional<Collection> userCollection;
    std::optional<QString> ruleSite;
    friend bool operator==(const ShelfLineKey &, const ShelfLineKey &) = default;
};

// A skills repository's title block, whose picture is the clip's thumbnail.
struct RepositoryTitleKey
{
    QString text;
    std::optional<QString> imageURL;
    std::optional<SkillRepoRef> repository;
    std::optional<Tier> tier;
    ClipOrigin origin = ClipOrigin::User;
    std::optional<QString> agentClient;
    std::optional<Collection> shelf;
    friend bool operator==(const RepositoryTitleKey &, const RepositoryTitleKey &) = default;
};

struct MetaLineKey
{
    std::optional<QString> source;
    std::optional<int> readingMinutes;
    bool unread = false;
    friend bool operator==(const MetaLineKey &, const MetaLineKey &) = default;
};

struct ReadingRowKey
{
    int value = 0;
    std::optional<QString> reason;
    friend bool operator==(const ReadingRowKey &, const ReadingRowKey &) = default;
};

struct TitleBlockKey
{
    InspectorContent::TitleBlock block = InspectorContent::TitleBlock::None;
    std::optional<RepositoryTitleKey> repository;
    QString title;
    std::optional<QString> titlePrefix;
    std::optional<MetaLineKey> metaLine;
    std::optional<ReadingRowKey> readingRow;
    friend bool operator==(const TitleBlockKey &, const TitleBlockKey &) = default;
};

struct DigestKey
{
    std::optional<QString> summary;
    std::optional<QStringList> keyPoints; // none while the clip shows no digest
    friend bool operator==(const DigestKey &, const DigestKey &) = default;
};

struct HeadlineAndSummaryKey
{
    std::optional<QString> headline;
    std::optional<QString> summary;
    friend bool operator==(const HeadlineAndSummaryKey &, const HeadlineAndSummaryKey &) = default;
};

struct ActionsKey
{
    ClipVerb lead{ClipVerb::Action::Primary};
    QList<ClipVerb> others;
    friend bool operator==(const ActionsKey &, const ActionsKey &) = default;
};

struct KindBlockKey
{
    KindBlock::Block block = KindBlock::Block::None;
    std::optional<SkillRepoRef> repository;
    std::optional<bool> revealed; // of a secret, with its owner check
    std::optional<bool> checking;
    std::optional<QString> text;
    friend bool operator==(const KindBlockKey &, const KindBlockKey &) = default;
};

// An editable note is a field that keeps what the user types: only its presence counts.
struct NoteKey
{
    bool field = false;
    std::optional<QString> note;
    friend bool operator==(const NoteKey &, const NoteKey &) = default;
};

// No key: a part that follows the clip in place, or one the host does not show.
using Key = std::variant<std::monostate, HeroKey, ShelfLineKey, TitleBlockKey, DigestKey,
                         HeadlineAndSummaryKey, ActionsKey, KindBlockKey, NoteKey>;

// pictures: the arrivals of the hero's picture so far, which draw it again.
HeroKey hero(const Clip &clip, InspectorContent::Hero hero, int pictures);
ShelfLineKey shelfLine(const Clip &clip, const ClipDisplay &display, bool editing);
TitleBlockKey titleBlock(const Clip &clip, const ClipDisplay &display, bool compact);
DigestKey digest(const Clip &clip);
HeadlineAndSummaryKey headlineAndSummary(const Clip &clip, const ClipDisplay &display);
ActionsKey actions(const ActionChoice &choice);
// revealed, checking: the state of a secret's owner check.
KindBlockKey kindBlock(const Clip &clip, const ClipDisplay &display, bool revealed, bool checking);
NoteKey note(const Clip &clip, bool editing);

} // namespace SectionKeys

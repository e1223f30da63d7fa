/*
 * Decides which form a clip's shelf line takes and builds its texts and menu entries, each
 * translated in the "ShelfLine" context. of picks the case; the text helpers and menu supply what
 * that case shows.
 */
#include "ui/inspector/ShelfLine.h"

#include "present/Vocabulary.h"

#include <QCoreApplication>

namespace ShelfLine {

namespace {

QString word(const char *english)
{
    return QCoreApplication::translate("ShelfLine", english);
}

// The shelves the menu offers, in its order.
constexpr Collection allShelves[] = {
    Collection::Read,    Collection::Ideas,  Collection::Reference,
    Collection::Prompts, Collection::Tools,  Collection::Code,
    Collection::Skills,  Collection::People, Collection::Shop,
};

} // namespace

Case of(const Clip &clip, const ClipDisplay &display, bool editing)
{
    const bool secret = clip.sensitive.has_value();
    // Ephemeral is checked first, so a temporary clip shows Temporary even while sorting or
    // editing; a temporary secret shows nothing.
    if (clip.tier == Tier::Ephemeral)
        return secret ? Case::Nothing : Case::Temporary;
    if (secret || ClipDisplay::localOnly(clip))
        return Case::Nothing;
    if (display.sorting)
        return Case::Sorting;
    // Read-only: a clip with no shelf shows nothing rather than an empty "On" line.
    if (!editing)
        return clip.shelf() ? Case::Shelf : Case::Nothing;
    return Case::Menu;
}

bool offersRuleUndo(const Clip &clip)
{
    return clip.ruleSite.has_value() && !clip.userCollection;
}

QString temporaryText()
{
    return word(QT_TRANSLATE_NOOP("ShelfLine", "Temporary · archives in 30 days"));
}

QString onShelf(Collection shelf)
{
    return word(QT_TRANSLATE_NOOP("ShelfLine", "On ")) + shelfName(shelf);
}

QString filedBy(const Clip &clip)
{
    if (!clip.shelf())
        return {};
    // The user's own choice outranks a rule: a clip with both reads "· by you".
    if (clip.userCollection)
        return word(QT_TRANSLATE_NOOP("ShelfLine", "· by you"));
    if (clip.ruleSite)
        return word(QT_TRANSLATE_NOOP("ShelfLine", "· your rule for ")) + *clip.ruleSite;
    return {};
}

QString menuAccessibleName(const Clip &clip)
{
    return word(QT_TRANSLATE_NOOP("ShelfLine", "Shelf: ")) + shelfLabel(clip.shelf()) +
           word(QT_TRANSLATE_NOOP("ShelfLine", ". Move to another shelf"));
}

QList<MenuEntry> menu(const Clip &clip)
{
    QList<MenuEntry> entries;
    const std::optional<Collection> current = clip.shelf();
    // A clip with no shelf matches none of these, so no entry is checked.
    for (Collection shelf : allShelves)
        entries.append({MenuEntry::Type::Shelf, shelf, shelfName(shelf), shelf == current});
    if (clip.userCollection) {
        entries.append({MenuEntry::Type::Divider, std::nullopt, {}, false});
        // Carries no shelf, so choosing it hands nullopt to the caller and drops the user's
        // choice.
        entries.append({MenuEntry::Type::LetDecide, std::nullopt,
                        word(QT_TRANSLATE_NOOP("ShelfLine", "Let Quillmoor Decide")), false});
    }
    return entries;
}

} // namespace ShelfLine

#pragma once

#include "clips/Clip.h"
#include "present/ClipDisplay.h"

#include <QList>
#include <QString>

#include <optional>

// The line near the top of the detail view that says where a clip is filed, and the menu
// that moves it to another shelf.
namespace ShelfLine {

enum class Case {
    Nothing,
    Temporary, // the clip archives by itself
    Sorting,   // the server is filing it
    Shelf,     // "On Ideas", read-only
    Menu,      // the shelf menu, with the rule's undo when a rule filed it
};

Case of(const Clip &clip, const ClipDisplay &display, bool editing);
// A filing rule decides the shelf and the user has not overridden it.
bool offersRuleUndo(const Clip &clip);

// "Temporary · archives in 30 days".
QString temporaryText();
// "On Ideas".
QString onShelf(Collection shelf);
// What follows the shelf's name in the menu's label: "· by you", "· your rule for <site>",
// or nothing.
QString filedBy(const Clip &clip);
// "Shelf: Ideas. Move to another shelf".
QString menuAccessibleName(const Clip &clip);

struct MenuEntry
{
    enum class Type { Shelf, Divider, LetDecide };
    Type type = Type::Shelf;
    // Shelf entries only; LetDecide drops the user's shelf.
    std::optional<Collection> shelf;
    QString label;
    bool checked = false;
    friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
};
// Every shelf in order, the clip's own checked; then, when the user chose the shelf, a
// way back to the server's choice.
QList<MenuEntry> menu(const Clip &clip);

} // namespace ShelfLine

#pragma once

#include "clips/Clip.h"
#include "present/DisplayContext.h"

#include <QString>

#include <optional>

// The mark a card carries on its top edge and the shelf word of its foot.
class CardTab
{
public:
    // Stays: no mark on the edge, and the foot says the clip stays on this device.
    enum class Kind { Shelf, Sorting, Stays, None };

    CardTab() = default;
    static CardTab onShelf(Collection shelf) { return CardTab(Kind::Shelf, shelf); }
    static CardTab sorting() { return CardTab(Kind::Sorting, std::nullopt); }
    static CardTab none() { return {}; }
    // A clip the server refused or whose change waits for room there, or, untilSignIn, one
    // the held library keeps from it.
    static CardTab staysHere(bool untilSignIn)
    {
        CardTab tab(Kind::Stays, std::nullopt);
        tab.m_untilSignIn = untilSignIn;
        return tab;
    }

    // Secrets and files carry no mark; an agent's unkept run only once it is on a shelf.
    static CardTab of(const Clip &clip, const DisplayContext &display);
    // The shelf the mark of the clip names, if any.
    static std::optional<Collection> shelfOf(const Clip &clip);

    Kind kind() const { return m_kind; }
    // Set only for Kind::Shelf.
    std::optional<Collection> shelf() const { return m_shelf; }

    // "Sorting…", the shelf's name, where the clip stays, or nothing.
    std::optional<QString> words() const;

    friend bool operator==(const CardTab &, const CardTab &) = default;

private:
    CardTab(Kind kind, std::optional<Collection> shelf)
        : m_kind(kind)
        , m_shelf(shelf)
    {}

    Kind m_kind = Kind::None;
    std::optional<Collection> m_shelf;
    bool m_untilSignIn = false;
};

#pragma once

#include "clips/Clip.h"

#include <QString>

#include <optional>

// The mark a card carries on its top edge and the shelf word of its foot.
class CardTab
{
public:
    enum class Kind { Shelf, Sorting, None };

    CardTab() = default;
    static CardTab onShelf(Collection shelf) { return CardTab(Kind::Shelf, shelf); }
    static CardTab sorting() { return CardTab(Kind::Sorting, std::nullopt); }
    static CardTab none() { return {}; }

    // Secrets and files carry no mark; an agent's unkept run only once it is on a shelf.
    static CardTab of(const Clip &clip);

    Kind kind() const { return m_kind; }
    // Set only for Kind::Shelf.
    std::optional<Collection> shelf() const { return m_shelf; }

    // "Sorting…", the shelf's name, or nothing.
    std::optional<QString> words() const;

    friend bool operator==(const CardTab &, const CardTab &) = default;

private:
    CardTab(Kind kind, std::optional<Collection> shelf)
        : m_kind(kind)
        , m_shelf(shelf)
    {}

    Kind m_kind = Kind::None;
    std::optional<Collection> m_shelf;
};

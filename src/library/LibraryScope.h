#pragma once

#include "clips/ClipEnums.h"

#include <QString>

// The tabs of the library window and the quick panel: every clip, the pinned ones, those
// from agents, those on no shelf, or one shelf.
class LibraryScope
{
public:
    enum class Case { All, Pinned, Agents, Unsorted, Shelf };

    static LibraryScope all() { return LibraryScope(Case::All); }
    static LibraryScope pinned() { return LibraryScope(Case::Pinned); }
    static LibraryScope agents() { return LibraryScope(Case::Agents); }
    static LibraryScope unsorted() { return LibraryScope(Case::Unsorted); }
    static LibraryScope shelf(Collection shelf) { return LibraryScope(Case::Shelf, shelf); }

    Case kind() const { return m_case; }
    // Meaningful for Case::Shelf only.
    Collection shelfValue() const { return m_shelf; }

    // The tab's label, translated.
    QString title() const;

    friend bool operator==(const LibraryScope &a, const LibraryScope &b)
    {
        return a.m_case == b.m_case && (a.m_case != Case::Shelf || a.m_shelf == b.m_shelf);
    }

private:
    explicit LibraryScope(Case scopeCase, Collection shelf = Collection::Read)
        : m_case(scopeCase)
        , m_shelf(shelf)
    {}

    Case m_case;
    Collection m_shelf;
};

// The case's position, then a shelf's raw text.
size_t qHash(const LibraryScope &scope, size_t seed = 0);

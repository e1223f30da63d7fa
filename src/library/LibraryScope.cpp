/*
 * Gives each library tab its translated label, and a hash that agrees with equality, which ignores
 * the shelf unless the case is Shelf.
 */
#include "library/LibraryScope.h"

#include "present/Vocabulary.h"

#include <QCoreApplication>
#include <QHash>

QString LibraryScope::title() const
{
    switch (m_case) {
    case Case::All:
        return QCoreApplication::translate("LibraryScope", "All clips");
    case Case::Pinned:
        return QCoreApplication::translate("LibraryScope", "Pinned");
    case Case::Agents:
        return QCoreApplication::translate("LibraryScope", "From agents");
    case Case::Unsorted:
        return QCoreApplication::translate("LibraryScope", "No shelf");
    case Case::Shelf:
        return shelfName(m_shelf);
    }
    return {};
}

size_t qHash(const LibraryScope &scope, size_t seed)
{
    const int position = static_cast<int>(scope.kind());
    // A scope that is not a shelf hashes only its case, because its shelf field holds a default
    // that equality ignores.
    if (scope.kind() != LibraryScope::Case::Shelf)
        return qHash(position, seed);
    return qHashMulti(seed, position, rawText(scope.shelfValue()));
}

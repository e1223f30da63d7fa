/*
 * Chooses the tab a clip's card shows and the words that go with it. of() checks in a fixed order:
 * whether the clip may carry a mark at all, then a change refused for want of room, then a shelf,
 * then a pending or local-only AI state.
 */
#include "ui/clipkit/CardTab.h"

#include "present/Vocabulary.h"

#include <QCoreApplication>

namespace {

bool carriesMark(const Clip &clip)
{
    if (clip.sensitive || clip.kind == ClipKind::File)
        return false;
    // Among clips that are neither secrets nor files, an agent's clip carries a mark only when it
    // is kept or has userCollection or collection set.
    return clip.origin != ClipOrigin::Agent || clip.kept || clip.userCollection || clip.collection;
}

} // namespace

CardTab CardTab::of(const Clip &clip, const DisplayContext &display)
{
    if (!carriesMark(clip))
        return none();
    // A change the server has no room for says so, on a shelf or not.
    if (clip.roomRefusedAt)
        return staysHere(false);
    if (const std::optional<Collection> shelf = clip.shelf())
        return onShelf(*shelf);
    // A pending clip says it stays until sign-in while the library is held, and shows as sorting
    // otherwise.
    if (clip.aiState == AIState::Pending)
        return display.libraryHeld() ? staysHere(true) : sorting();
    if (clip.aiState == AIState::LocalOnly)
        return staysHere(false);
    return none();
}

std::optional<Collection> CardTab::shelfOf(const Clip &clip)
{
    return carriesMark(clip) ? clip.shelf() : std::nullopt;
}

std::optional<QString> CardTab::words() const
{
    switch (m_kind) {
    case Kind::Shelf:
        return shelfName(*m_shelf);
    case Kind::Sorting:
        return QCoreApplication::translate("CardTab", "Sorting…");
    case Kind::Stays:
        return m_untilSignIn
                   ? QCoreApplication::translate("CardTab", "Stays here until you sign in")
                   : QCoreApplication::translate("CardTab", "Stays on this device");
    case Kind::None:
        return std::nullopt;
    }
    Q_UNREACHABLE();
    return std::nullopt;
}

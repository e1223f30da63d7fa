#include "ui/clipkit/CardTab.h"

#include "present/Vocabulary.h"

#include <QCoreApplication>

CardTab CardTab::of(const Clip &clip)
{
    if (clip.sensitive || clip.kind == ClipKind::File)
        return none();
    if (clip.origin == ClipOrigin::Agent && !clip.kept && !clip.userCollection && !clip.collection)
        return none();
    if (const std::optional<Collection> shelf = clip.shelf())
        return onShelf(*shelf);
    if (clip.aiState == AIState::Pending)
        return sorting();
    return none();
}

std::optional<QString> CardTab::words() const
{
    switch (m_kind) {
    case Kind::Shelf:
        return shelfName(*m_shelf);
    case Kind::Sorting:
        return QCoreApplication::translate("CardTab", "Sorting…");
    case Kind::None:
        return std::nullopt;
    }
    Q_UNREACHABLE();
    return std::nullopt;
}

/*
 * Wraps a clip or an agent deck as one list entry with a stable identifier.
 */
#include "present/ClipItem.h"

namespace {

QString identifierText(const Clip &clip)
{
    return clip.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

ClipItem::ClipItem(Clip clip)
    : m_entry(std::move(clip))
{}

ClipItem::ClipItem(AgentDeck deck)
    : m_entry(std::move(deck))
{}

QString ClipItem::id() const
{
    // A deck is named after its first clip, so appending clips keeps its id.
    if (const AgentDeck *agents = deck())
        return QStringLiteral("agents-") + agents->client + u'-' +
               identifierText(agents->clips.first());
    return identifierText(*clip());
}

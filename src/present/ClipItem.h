#pragma once

#include "clips/Clip.h"

#include <QList>
#include <QString>

#include <variant>

// One entry of a clip list: a single clip, or a deck of clips that one AI agent saved in
// quick succession.
class ClipItem
{
public:
    struct AgentDeck
    {
        QString client;
        QList<Clip> clips; // at least two, in list order

        friend bool operator==(const AgentDeck &, const AgentDeck &) = default;
    };

    explicit ClipItem(Clip clip);
    explicit ClipItem(AgentDeck deck);

    // The clip's upper-case identifier, or "agents-<client>-<first clip's identifier>":
    // stable for as long as the clips are.
    QString id() const;

    const Clip *clip() const { return std::get_if<Clip>(&m_entry); }
    const AgentDeck *deck() const { return std::get_if<AgentDeck>(&m_entry); }

    friend bool operator==(const ClipItem &, const ClipItem &) = default;

private:
    std::variant<Clip, AgentDeck> m_entry;
};

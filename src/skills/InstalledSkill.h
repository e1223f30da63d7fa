#pragma once

#include "skills/AgentTool.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One skill found in the canonical folder, with what the lock file and its SKILL.md say.
struct InstalledSkill
{
    QString name;
    std::optional<QString> description;
    std::optional<QString> owner; // owner and repo: both present or both absent
    std::optional<QString> repo;
    QString path; // the folder inside the repository; "" for the root or without a lock entry
    QList<AgentTool> tools; // detected tools that see the skill, in table order
    std::optional<QDateTime> updatedAt;
    std::optional<QString> origin; // the address or text of a source other than GitHub

    // owner "/" repo, when both are known.
    std::optional<QString> source() const
    {
        if (!owner || !repo)
            return std::nullopt;
        return *owner + u'/' + *repo;
    }

    friend bool operator==(const InstalledSkill &, const InstalledSkill &) = default;
};

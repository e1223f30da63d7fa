#pragma once

#include <QString>

// One GitHub entry of the lock file, as the update check needs it.
struct LockedSkill
{
    QString name;
    QString source;     // owner "/" repo
    QString skillPath;  // "SKILL.md" when the entry has none
    QString folderHash; // "" when the entry has none

    friend bool operator==(const LockedSkill &, const LockedSkill &) = default;
};

#pragma once

#include "skills/InstalledSkill.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Installed skills grouped for import into the library: one link per source address, one
// note per skill without a web source.
namespace SkillImport {

struct Item
{
    QString text; // the clip's text: an address, or "Skill: <name>" with its description
    bool isLink = false;
    QStringList skills; // in inventory order

    friend bool operator==(const Item &, const Item &) = default;
};

// Link items first (more skills first, then by address), then note items (by text).
QList<Item> items(const QList<InstalledSkill> &skills);

// The web address a skill is grouped under: its GitHub repository, else an http(s) origin
// (a bare host and path gets "https://"); none for any other scheme.
std::optional<QString> linkOf(const InstalledSkill &skill);

} // namespace SkillImport

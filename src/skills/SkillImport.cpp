/*
 * Groups installed skills into import items. Each skill with a web address joins the one link item
 * for that address, compared without regard to case. Every other skill gets a note item of its
 * own. Links come first, ordered by how many skills share them, and notes follow, ordered by text.
 */
#include "skills/SkillImport.h"

#include "skills/PlainOrder.h"
#include "skills/SkillSource.h"

#include <algorithm>

namespace SkillImport {

namespace {

bool isWebScheme(const QString &address)
{
    // Only called on text that contains "://", so the part before it is the scheme; lowercasing
    // lets "HTTPS" count too.
    const QString scheme = address.left(address.indexOf(QStringLiteral("://"))).toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

Item noteFor(const InstalledSkill &skill)
{
    QString text = QStringLiteral("Skill: ") + skill.name;
    if (skill.description)
        text += u'\n' + *skill.description;
    return Item{.text = text, .isLink = false, .skills = {skill.name}};
}

} // namespace

std::optional<QString> linkOf(const InstalledSkill &skill)
{
    if (skill.owner && skill.repo)
        return SkillSource::repositoryAddress(*skill.owner, *skill.repo);
    if (!skill.origin)
        return std::nullopt;
    if (!skill.origin->contains(QStringLiteral("://")))
        return QStringLiteral("https://") + *skill.origin;
    if (isWebScheme(*skill.origin))
        return *skill.origin;
    return std::nullopt;
}

QList<Item> items(const QList<InstalledSkill> &skills)
{
    QList<Item> links;
    QStringList keys;
    QList<Item> notes;
    for (const InstalledSkill &skill : skills) {
        const auto link = linkOf(skill);
        if (!link) {
            notes.append(noteFor(skill));
            continue;
        }
        // The first spelling met becomes the item's text, and later skills whose address differs
        // only in case join it. Three skills, two of them sharing a repository, give one link item
        // with two names and one with one name.
        const QString key = link->toLower();
        qsizetype at = keys.indexOf(key);
        if (at < 0) {
            keys.append(key);
            links.append(Item{.text = *link, .isLink = true});
            at = links.size() - 1;
        }
        links[at].skills.append(skill.name);
    }
    std::stable_sort(links.begin(), links.end(), [](const Item &a, const Item &b) {
        if (a.skills.size() != b.skills.size())
            return a.skills.size() > b.skills.size();
        return PlainOrder::less(a.text, b.text);
    });
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Item &a, const Item &b) { return PlainOrder::less(a.text, b.text); });
    return links + notes;
}

} // namespace SkillImport

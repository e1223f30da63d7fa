/*
 * Lists the skills in the canonical folder and builds a record for each from its lock entry, the
 * detected agent tools that reach it, and its SKILL.md front matter. uninstall holds a
 * LockFileGuard while it unlinks tool links, removes the skill folder and then drops the lock
 * entry.
 */
#include "skills/FileCalls.h"
#include "skills/FrontMatter.h"
#include "skills/JsonFields.h"
#include "skills/LockFileGuard.h"
#include "skills/PlainOrder.h"
#include "skills/PlainTree.h"
#include "skills/SkillInstaller.h"
#include "skills/SkillLockFile.h"

#include <QDir>

#include <unistd.h>

namespace {

// Its eight characters are what repositoryPath chops off "skillPath".
const QString skillFile = QStringLiteral("SKILL.md");

// Uses stat, which follows links, so a link to a folder counts as a folder; a missing path gives
// false.
bool isFolder(const QString &path)
{
    struct stat status
    {};
    return ::stat(FileCalls::encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Uses lstat, so the link itself is tested, not what it points at.
bool isLink(const QString &path)
{
    struct stat status
    {};
    return ::lstat(FileCalls::encoded(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A "github" entry (the default type) whose "source" has exactly two non-empty pieces sets owner
// and repo: "a/b" gives a and b, while "a/b/c" sets neither. A github entry with no "source" falls
// through and, like other types, sets origin from "sourceBaseUrl", else from "source".
void fillSource(InstalledSkill &skill, const QJsonValue &value)
{
    if (!value.isObject())
        return;
    const QJsonObject entry = value.toObject();
    const QString kind = JsonFields::stringAt(entry, QStringLiteral("sourceType"))
                             .value_or(QStringLiteral("github"));
    const auto origin = JsonFields::stringAt(entry, QStringLiteral("source"));
    if (kind == QStringLiteral("github") && origin) {
        const QStringList pieces = origin->split(u'/', Qt::SkipEmptyParts);
        if (pieces.size() == 2) {
            skill.owner = pieces[0];
            skill.repo = pieces[1];
        }
        return;
    }
    const auto base = JsonFields::stringAt(entry, QStringLiteral("sourceBaseUrl"));
    skill.origin = base ? base : origin;
}

// The repository folder: "skillPath" without its last eight characters (the length of
// "SKILL.md"), trimmed of "/" at both ends.
QString repositoryPath(const QJsonObject &entry)
{
    // Example: "skills/foo/SKILL.md" chops to "skills/foo/" and trims to "skills/foo". A missing
    // key chops to "", the repository root. The chop does not check that the suffix really is
    // SKILL.md.
    QString path = JsonFields::stringAt(entry, QStringLiteral("skillPath")).value_or(skillFile);
    path.chop(skillFile.size());
    qsizetype start = 0;
    qsizetype end = path.size();
    while (start < end && path[start] == u'/')
        ++start;
    while (end > start && path[end - 1] == u'/')
        --end;
    return path.mid(start, end - start);
}

} // namespace

QStringList SkillInstaller::installedSkills() const
{
    QStringList names =
        QDir(canonicalFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Unsorted);
    names.removeIf([](const QString &name) { return name.startsWith(u'.'); });
    return PlainOrder::sorted(names);
}

QList<InstalledSkill> SkillInstaller::inventory() const
{
    const QJsonObject entries = readLock().value(QStringLiteral("skills")).toObject();
    const QList<AgentTool> detected = m_table.installed(m_home);
    QList<InstalledSkill> skills;
    for (const QString &name : installedSkills()) {
        // Only folders, or links to folders, become records; plain files in the canonical folder
        // are skipped.
        if (isFolder(canonicalFolder() + u'/' + name))
            skills.append(inventoryRecord(name, entries, detected));
    }
    return skills;
}

InstalledSkill SkillInstaller::inventoryRecord(const QString &name, const QJsonObject &entries,
                                               const QList<AgentTool> &detected) const
{
    const QString folder = canonicalFolder() + u'/' + name;
    const QJsonValue entry = entries.value(name);
    InstalledSkill skill{.name = name};
    fillSource(skill, entry);
    if (entry.isObject()) {
        skill.path = repositoryPath(entry.toObject());
        // timeOf leaves updatedAt empty unless the entry holds a date-time with both a fraction
        // and a zone.
        skill.updatedAt =
            SkillLockFile::timeOf(entry.toObject().value(QStringLiteral("updatedAt")));
    }
    // A tool counts when it needs no link. Otherwise its skills folder must hold a symbolic link
    // by this name through which SKILL.md exists.
    for (const AgentTool &tool : detected) {
        const QString link = m_home + u'/' + tool.skillsDir + u'/' + name;
        if (!m_table.needsSymlink(tool) ||
            (isLink(link) && FileCalls::exists(link + u'/' + skillFile)))
            skill.tools.append(tool);
    }
    const QMap<QString, QString> matter = frontmatter(folder + u'/' + skillFile);
    if (matter.contains(QStringLiteral("description")))
        skill.description = matter.value(QStringLiteral("description"));
    return skill;
}

QMap<QString, QString> SkillInstaller::frontmatter(const QString &skillFile)
{
    return FrontMatter::read(skillFile);
}

// Links are unlinked and never followed; the lock entry goes even when another installer
// wrote it. An unusable lock file is kept aside under the stamp of now.
void SkillInstaller::uninstall(const QString &name, const QList<AgentTool> &tools,
                               const QDateTime &now) const
{
    // The name is validated before any path is built from it.
    validate(name);
    const LockFileGuard guard(lockPath());
    for (const AgentTool &tool : tools) {
        const QString link = m_home + u'/' + tool.skillsDir + u'/' + name;
        // Only tools that need links are touched, and only a symbolic link is unlinked, so a real
        // folder under that name stays. A failed unlink is reported through FileCalls::fail before
        // the skill folder is removed.
        if (m_table.needsSymlink(tool) && isLink(link) &&
            ::unlink(FileCalls::encoded(link).constData()) != 0)
            FileCalls::fail(QStringLiteral("remove link"), link);
    }
    PlainTree::remove(canonicalFolder() + u'/' + name);

    const SkillLockFile file(lockPath());
    QJsonObject lock = file.readForChange(now);
    QJsonObject skills = lock.value(QStringLiteral("skills")).toObject();
    skills.remove(name);
    lock.insert(QStringLiteral("skills"), skills);
    file.save(lock);
}

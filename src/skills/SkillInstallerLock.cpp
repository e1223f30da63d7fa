/*
 * Writes and lists skills in the shared lock file through SkillLockFile. writeLock takes the
 * LockFileGuard and then calls recordInLock, which reads for change, replaces one entry and saves.
 * lockedSkills reads leniently and keeps only GitHub entries.
 */
#include "base/IsoDate.h"
#include "skills/LockFileGuard.h"
#include "skills/PlainOrder.h"
#include "skills/SkillInstaller.h"
#include "skills/SkillLockFile.h"

#include <algorithm>

namespace {

const QString lockSkillsKey = QStringLiteral("skills");

// A missing or non-string value gives the fallback.
QString stringOr(const QJsonObject &object, const QString &key, const QString &fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

} // namespace

QJsonObject SkillInstaller::readLock() const
{
    return SkillLockFile(lockPath()).read();
}

void SkillInstaller::saveLock(const QJsonObject &lock) const
{
    SkillLockFile(lockPath()).save(lock);
}

// The guard spans the whole read, change and save in recordInLock, which takes none itself.
void SkillInstaller::writeLock(const SkillSource &source, const QDateTime &now) const
{
    const LockFileGuard guard(lockPath());
    recordInLock(source, now);
}

// Only "installedAt" survives from an earlier entry; every other entry and top-level key
// passes through unchanged.
void SkillInstaller::recordInLock(const SkillSource &source, const QDateTime &now) const
{
    const SkillLockFile file(lockPath());
    QJsonObject lock = file.readForChange(now);
    QJsonObject skills = lock.value(lockSkillsKey).toObject();
    const QString stamp = IsoDate::toText(now);
    // A new name finds no object here, so "installedAt" falls back to the same stamp as
    // "updatedAt".
    const QJsonObject previous = skills.value(source.name).toObject();
    const QString origin = source.owner + u'/' + source.repo;
    // skillPath is the folder plus "/SKILL.md", or "SKILL.md" alone for the root. Path "a/b" is
    // stored as "a/b/SKILL.md", which repositoryPath turns back into "a/b". A missing treeSha is
    // stored as "".
    skills.insert(
        source.name,
        QJsonObject{
            {QStringLiteral("source"), origin},
            {QStringLiteral("sourceType"), QStringLiteral("github")},
            {QStringLiteral("sourceUrl"),
             SkillSource::repositoryAddress(source.owner, source.repo) + QStringLiteral(".git")},
            {QStringLiteral("skillPath"), source.path.isEmpty()
                                              ? QStringLiteral("SKILL.md")
                                              : source.path + QStringLiteral("/SKILL.md")},
            {QStringLiteral("skillFolderHash"), source.treeSha.value_or(QString())},
            {QStringLiteral("installedAt"),
             stringOr(previous, QStringLiteral("installedAt"), stamp)},
            {QStringLiteral("updatedAt"), stamp},
        });
    lock.insert(lockSkillsKey, skills);
    // The version is set to 3 even when a higher one was read.
    lock.insert(QStringLiteral("version"), 3);
    file.save(lock);
}

QList<LockedSkill> SkillInstaller::lockedSkills() const
{
    const QJsonObject skills = readLock().value(lockSkillsKey).toObject();
    QList<LockedSkill> locked;
    for (auto entry = skills.begin(); entry != skills.end(); ++entry) {
        // Entries are skipped unless they are objects of type "github" (the default) whose
        // "source" splits into exactly two non-empty pieces, the same rule fillSource uses.
        if (!entry->isObject())
            continue;
        const QJsonObject fields = entry->toObject();
        const QString origin = stringOr(fields, QStringLiteral("source"), QString());
        if (stringOr(fields, QStringLiteral("sourceType"), QStringLiteral("github")) !=
                QStringLiteral("github") ||
            origin.split(u'/', Qt::SkipEmptyParts).size() != 2)
            continue;
        locked.append(LockedSkill{
            .name = entry.key(),
            .source = origin,
            .skillPath = stringOr(fields, QStringLiteral("skillPath"), QStringLiteral("SKILL.md")),
            .folderHash = stringOr(fields, QStringLiteral("skillFolderHash"), QString()),
        });
    }
    // The result is ordered by PlainOrder::less on the name, not by the lock's key order.
    std::sort(locked.begin(), locked.end(), [](const LockedSkill &a, const LockedSkill &b) {
        return PlainOrder::less(a.name, b.name);
    });
    return locked;
}

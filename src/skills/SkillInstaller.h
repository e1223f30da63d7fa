#pragma once

#include "skills/AgentTable.h"
#include "skills/CopyBudget.h"
#include "skills/ExtractLimits.h"
#include "skills/InstallReport.h"
#include "skills/InstalledSkill.h"
#include "skills/LockedSkill.h"
#include "skills/SkillSource.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// Every disk operation of the skills engine: the lock file, unpacking, installation,
// inventory and removal. A plain value; each operation is synchronous, keeps no state between
// calls and may run on any thread. Failures are thrown as SkillInstallError or the file
// system's error (std::filesystem::filesystem_error); the reading operations never fail.
//
// Lock-file writers, installation (from the copy to the lock entry) and removal hold a
// LockFileGuard, so two of them never interleave, in this process or another.
class SkillInstaller
{
public:
    // An archive unpacked into a private work folder of the temporary folder. Its owner calls
    // remove() when done, after a failure too.
    struct Extracted
    {
        QString work; // holds everything the archive contained
        QString top;  // the archive's one top-level folder: the repository's root
        // What every skill installed from it may copy, shared by all copies of this value.
        std::shared_ptr<CopyBudget> budget;

        // Deletes the work folder with everything in it; a failure is logged, not reported.
        void remove() const;
    };

    SkillInstaller(const QString &home, const AgentTable &table);

    const QString &home() const { return m_home; }
    const AgentTable &table() const { return m_table; }
    QString canonicalFolder() const;
    QString lockPath() const;

    // Lock file.
    QJsonObject readLock() const;
    void saveLock(const QJsonObject &lock) const;
    void writeLock(const SkillSource &source, const QDateTime &now) const;
    QList<LockedSkill> lockedSkills() const;

    // Installation. A name is 1 to 64 of [a-z0-9._-], starting with a letter or digit,
    // without "..". Unpacking counts what it writes against the limits, and the copies into
    // place of all the skills installed from one archive count against them once more.
    static void validate(const QString &name);
    static Extracted extract(const QString &archive, const ExtractLimits &limits = {});
    static void assertPlainTree(const QString &folder);
    InstallReport install(const SkillSource &source, const Extracted &archive,
                          const QList<AgentTool> &tools, const QDateTime &now) const;
    // From a folder that came from no archive: its copy has the limits to itself.
    InstallReport install(const SkillSource &source, const QString &root,
                          const QList<AgentTool> &tools, const QDateTime &now,
                          const ExtractLimits &limits = {}) const;
    InstallReport installTarball(const SkillSource &source, const QString &archive,
                                 const QList<AgentTool> &tools, const QDateTime &now,
                                 const ExtractLimits &limits = {}) const;

    // Inventory and removal.
    QStringList installedSkills() const;
    QList<InstalledSkill> inventory() const;
    static QMap<QString, QString> frontmatter(const QString &skillFile);
    void uninstall(const QString &name, const QList<AgentTool> &tools, const QDateTime &now) const;

private:
    InstallReport installFrom(const SkillSource &source, const QString &root,
                              const QList<AgentTool> &tools, const QDateTime &now,
                              CopyBudget &budget) const;
    void placeCopy(const QString &skill, const SkillSource &source, CopyBudget &budget) const;
    void clearFinal(const QString &final, const SkillSource &source) const;
    void link(const AgentTool &tool, const QString &name, InstallReport &report) const;
    void recordInLock(const SkillSource &source, const QDateTime &now) const;
    InstalledSkill inventoryRecord(const QString &name, const QJsonObject &entries,
                                   const QList<AgentTool> &detected) const;

    QString m_home;
    AgentTable m_table;
};

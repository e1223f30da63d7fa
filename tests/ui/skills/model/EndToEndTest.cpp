/*
 * Runs one skill set through its whole life against a local catalogue server: install from the
 * sheet model, list in the manager model, update to a second version and uninstall both. After the
 * key steps it snapshots every entry under the home. Real skill folders live under .agents and
 * each tool folder only holds links to them. A canary file and the temp-leftover check show that
 * no step touches anything else.
 */
#include "SkillScreenFixture.h"
#include "fakes/ManualClock.h"
#include "skills/SkillInstaller.h"
#include "ui/skills/model/SkillInstallModel.h"
#include "ui/skills/model/SkillUpdateChecker.h"
#include "ui/skills/model/SkillsManagerModel.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The two catalogues name the same skills and folders with different hashes, so a check against
// the second finds both skills updatable.
const QList<CatalogueSkill> endToEndV1{{"pdf", "1111", {"scripts"}}, {"review", "2222", {}}};
const QList<CatalogueSkill> endToEndV2{{"pdf", "aaaa", {"scripts"}}, {"review", "bbbb", {}}};

class SkillsEndToEnd : public SkillScreens
{
protected:
    // Every entry below the home, links with their targets, so a step shows all it did.
    QStringList homeListing(const QString &folder = QString()) const
    {
        QStringList entries;
        const QDir dir(homePath(folder));
        // The entries are sorted by name, and each folder is followed at once by its own contents,
        // recursively, so the expected lists below read in a fixed order.
        for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot,
                                                        QDir::Name)) {
            const QString relative =
                folder.isEmpty() ? entry.fileName() : folder + u'/' + entry.fileName();
            if (entry.isSymLink())
                entries.append(relative + " -> " + entry.symLinkTarget().mid(home().size() + 1));
            else if (entry.isDir())
                entries += QStringList{relative + u'/'} + homeListing(relative);
            else
                entries.append(relative);
        }
        return entries;
    }

    QStringList toolIds(const InstalledSkill &skill) const
    {
        QStringList ids;
        for (const AgentTool &tool : skill.tools)
            ids.append(tool.id);
        return ids;
    }
};

TEST_F(SkillsEndToEnd, InstallListUpdateToTheNewVersionAndUninstall)
{
    detect({".claude", ".cursor"});
    // The canary sits in the fixture folder; the end of the test checks its content is still
    // "untouched".
    const QString canary = m_folder.filePath("canary.txt");
    {
        QFile file(canary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("untouched");
    }
    startServer(catalogue("v1", endToEndV1));
    openSession();
    serveTarball("v1", {"pdf", "review"});
    SkillEnvironment checkerEnvironment = environment(serverBase());
    // With a ManualClock the checker's timing is under the test's control, so the one check
    // counted below comes from closing the sheet.
    ManualClock checkerClock;
    checkerEnvironment.clock = &checkerClock;
    SkillUpdateChecker checker(checkerEnvironment);
    QSignalSpy checks(&checker, &SkillUpdateChecker::checked);
    checker.start(library(serverBase()));

    // Install from the sheet's model, for both tools; closing the sheet checks at once.
    {
        // The sheet model lives only in this block, so it is gone before the sheet is reported
        // closed.
        auto sheet = std::make_shared<SkillInstallModel>(
            SkillRepoRef{owner, repo}, client(serverBase()), environment(serverBase()));
        finish(sheet->load());
        finish(sheet->install());
        EXPECT_EQ(sheet->status(), "Installed 2 skills for 2 tools.");
        EXPECT_TRUE(sheet->completeForEveryTool());
    }
    library().installSheetClosed(true);
    // The check just after installing finds nothing to update, since the server still serves the
    // installed version.
    ASSERT_TRUE(eventually([&] { return checks.size() == 1; }));
    EXPECT_TRUE(library().skillUpdates().isEmpty());
    // Besides the two skill folders, the snapshot shows the lock file and its lock-guard file
    // under .agents, and each tool's skills folder holding links into .agents/skills.
    EXPECT_EQ(homeListing(),
              (QStringList{".agents/", ".agents/.skill-lock.json", ".agents/.skill-lock.json.flock",
                           ".agents/skills/", ".agents/skills/pdf/", ".agents/skills/pdf/SKILL.md",
                           ".agents/skills/review/", ".agents/skills/review/SKILL.md", ".claude/",
                           ".claude/skills/", ".claude/skills/pdf -> .agents/skills/pdf",
                           ".claude/skills/review -> .agents/skills/review", ".cursor/",
                           ".cursor/skills/", ".cursor/skills/pdf -> .agents/skills/pdf",
                           ".cursor/skills/review -> .agents/skills/review"}));
    EXPECT_EQ(lockedHash("pdf"), "1111");

    // The skills window lists both, each with both tools.
    SkillsManagerModel window(parts(), environment(serverBase()));
    finish(window.reload());
    ASSERT_EQ(window.skills().size(), 2);
    for (const InstalledSkill &skill : window.skills())
        EXPECT_EQ(toolIds(skill), (QStringList{"claude-code", "cursor"}));

    // The server restarts on the new version: the check finds both, the update installs it.
    startServer(catalogue("v2", endToEndV2));
    serveTarball("v2", {"pdf", "review"});
    // The window's own check, not the checker, finds the new hashes here.
    finish(window.checkNow());
    EXPECT_EQ(window.updatable().size(), 2);
    finish(window.update(window.updatable()));
    EXPECT_EQ(window.message(), "Updated pdf, review.");
    EXPECT_TRUE(window.updatable().isEmpty());
    EXPECT_TRUE(library().skillUpdates().isEmpty());
    EXPECT_EQ(lockedHash("pdf"), "aaaa");
    EXPECT_EQ(lockedHash("review"), "bbbb");
    EXPECT_TRUE(installedSkillFile("review").contains("at v2"));
    EXPECT_TRUE(QFileInfo(homePath(".cursor/skills/review")).isSymLink());

    // Uninstalled, nothing of them is left.
    finish(window.uninstall(window.skills()[0]));
    finish(window.uninstall(window.skills()[0]));
    EXPECT_TRUE(window.skills().isEmpty());
    // The shared folders, the lock file and the empty tool skills folders stay behind; only the
    // skills and their links go.
    EXPECT_EQ(homeListing(),
              (QStringList{".agents/", ".agents/.skill-lock.json", ".agents/.skill-lock.json.flock",
                           ".agents/skills/", ".claude/", ".claude/skills/", ".cursor/",
                           ".cursor/skills/"}));
    // A fresh installer reading the lock file from disk agrees that no skill is recorded.
    EXPECT_TRUE(SkillInstaller(home(), AgentTable::bundled()).lockedSkills().isEmpty());

    QFile file(canary);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "untouched");
    EXPECT_EQ(tempLeftovers(), QStringList());
}

} // namespace

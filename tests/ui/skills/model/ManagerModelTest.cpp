/*
 * Tests SkillsManagerModel, the skills window's model. It reloads the installed skills from the
 * home and sorts them so that those with updates in the library come first. It updates skills
 * grouped by repository, so each repository needs one lookup and one download, and it reports
 * every outcome in one message. It also uninstalls skills and dropping their updates, and reveals
 * a skill's folder. model() reloads before returning, and a nullopt base means no server.
 */
#include "SkillScreenFixture.h"
#include "ui/skills/model/SkillSettings.h"
#include "ui/skills/model/SkillsManagerModel.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Only pdf and review change hash between the versions; slides keeps 3333.
const QList<CatalogueSkill> managerV1{{"pdf", "1111"}, {"review", "2222"}, {"slides", "3333"}};
const QList<CatalogueSkill> managerV2{{"pdf", "aaaa"}, {"review", "bbbb"}, {"slides", "3333"}};

class ManagerModel : public SkillScreens
{
protected:
    void SetUp() override
    {
        SkillScreens::SetUp();
        detect({".claude", ".cursor"});
    }

    std::shared_ptr<SkillsManagerModel> model(const std::optional<QUrl> &base)
    {
        auto made = std::make_shared<SkillsManagerModel>(parts(base), environment(base));
        finish(made->reload());
        return made;
    }

    static QList<InstalledSkill> named(const SkillsManagerModel &model, const QStringList &names)
    {
        QList<InstalledSkill> skills;
        for (const InstalledSkill &skill : model.skills()) {
            if (names.contains(skill.name))
                skills.append(skill);
        }
        return skills;
    }

    static QStringList names(const QList<InstalledSkill> &skills)
    {
        QStringList list;
        for (const InstalledSkill &skill : skills)
            list.append(skill.name);
        return list;
    }

    // Counts how often the tarball server was asked for a path, to prove requests are shared.
    qsizetype requests(const QByteArray &path) const { return m_tarballs.requested().count(path); }

    static inline const QByteArray listingPath = "/api/skills/acme/agent-skills";
    static inline const QByteArray v2Path = "/acme/agent-skills/tar.gz/v2";
};

TEST_F(ManagerModel, ListsTheInstalledSkillsWithUpdatesFirst)
{
    install("v1", managerV1);
    const auto made = model(std::nullopt);
    EXPECT_TRUE(made->loaded());
    EXPECT_EQ(names(made->skills()), (QStringList{"pdf", "review", "slides"}));
    EXPECT_EQ(made->skills()[0].source(), "acme/agent-skills");
    EXPECT_EQ(made->skills()[0].tools.size(), 2);

    // The review update names another repository, yet it still marks review; sorted() puts updated
    // skills first, each group by name.
    library().setSkillUpdates(
        {{"slides", owner, repo, "skills/slides"}, {"review", "other", "x", "y"}});
    EXPECT_EQ(names(made->sorted()), (QStringList{"review", "slides", "pdf"}));
    EXPECT_EQ(names(made->updatable()), (QStringList{"review", "slides"}));
    // skills() is ordered by name, so index 2 is slides and index 0 is pdf.
    EXPECT_TRUE(made->hasUpdate(made->skills()[2]));
    EXPECT_FALSE(made->hasUpdate(made->skills()[0]));
    EXPECT_EQ(made->folderOf(made->skills()[0]), homePath(".agents/skills/pdf"));
}

TEST_F(ManagerModel, TwoSkillsOfOneRepositoryCostOneLookupAndOneDownload)
{
    install("v1", managerV1);
    serveDescription(description("v2", managerV2));
    serveTarball("v2", {"pdf", "review", "slides"});
    const auto made = model(m_tarballs.base());
    finish(made->update(named(*made, {"review", "pdf"})));

    EXPECT_EQ(requests(listingPath), 1);
    EXPECT_EQ(requests(v2Path), 1);
    EXPECT_EQ(made->message(), "Updated pdf, review.");
    EXPECT_TRUE(installedSkillFile("pdf").contains("at v2"));
    EXPECT_TRUE(installedSkillFile("review").contains("at v2"));
    // slides was not asked for, so it keeps its v1 files although the archive holds v2.
    EXPECT_TRUE(installedSkillFile("slides").contains("at v1"));
    EXPECT_EQ(lockedHash("pdf"), "aaaa");
    EXPECT_TRUE(QFileInfo(homePath(".cursor/skills/pdf")).isSymLink());
    EXPECT_TRUE(made->working().isEmpty());
    EXPECT_EQ(tempLeftovers(), QStringList());
}

TEST_F(ManagerModel, ASkillRenamedInItsRepositoryIsFoundByItsFolder)
{
    install("v1", {{"pdf", "1111"}});
    // The listing renames pdf to pdf-tools but keeps its folder skills/pdf; the update is matched
    // by folder and keeps the installed name.
    startServer(catalogue("v2", {{"pdf-tools", "aaaa", {}, "skills/pdf"}}));
    serveTarball("v2", {"pdf"});
    const auto made = model(serverBase());
    finish(made->update(made->skills()));

    EXPECT_EQ(made->message(), "Updated pdf.");
    EXPECT_TRUE(installedSkillFile("pdf").contains("at v2"));
    EXPECT_FALSE(QFileInfo::exists(homePath(".agents/skills/pdf-tools")));
    EXPECT_EQ(lockedHash("pdf"), "aaaa");
}

TEST_F(ManagerModel, AnUpdateOutlivesTheWindowThatLetItGo)
{
    install("v1", managerV1);
    serveDescription(description("v2", managerV2));
    serveTarball("v2", {"pdf", "review", "slides"});
    auto made = model(m_tarballs.base());
    // The task keeps the model alive until the update finishes, as the expiry checks show.
    const Task<void> run = made->update(named(*made, {"pdf"}));
    const std::weak_ptr<SkillsManagerModel> watched = made;
    made.reset();
    EXPECT_FALSE(watched.expired());
    ASSERT_TRUE(eventually([&] { return watched.expired(); }));
    EXPECT_TRUE(installedSkillFile("pdf").contains("at v2"));
    EXPECT_EQ(tempLeftovers(), QStringList());
}

TEST_F(ManagerModel, ARepositoryFailureReportsItsSkillsAndLeavesTheDiskAlone)
{
    install("v1", managerV1);
    const QByteArray before = installedSkillFile("pdf");
    // noListing carries only the info part of the v2 description, so the repository has no skills
    // listed.
    const QJsonObject noListing{{"info", description("v2", managerV2)["info"]}};
    const struct
    {
        const char *name;
        std::function<void()> arrange;
    } cases[] = {
        {"no listing", [&] { serveDescription(noListing); }},
        {"no download", [&] { serveDescription(description("v2", managerV2)); }},
        {"bad archive",
         [&] {
             serveDescription(description("v2", managerV2));
             m_tarballs.serve(v2Path, {.body = "not a tarball"});
         }},
    };
    for (const auto &test : cases) {
        test.arrange();
        const auto made = model(m_tarballs.base());
        finish(made->update(named(*made, {"review", "pdf"})));
        // Every case fails the whole repository before anything is installed, so files, lock
        // hashes and temp folders are left as they were.
        EXPECT_EQ(made->message(),
                  "Could not update pdf, review. Check your connection and try again.")
            << test.name;
        EXPECT_EQ(installedSkillFile("pdf"), before) << test.name;
        EXPECT_EQ(lockedHash("pdf"), "1111") << test.name;
        EXPECT_TRUE(made->working().isEmpty());
        EXPECT_EQ(tempLeftovers(), QStringList()) << test.name;
    }
}

TEST_F(ManagerModel, AFailingInstallFailsItsSkillAndTheRestOfItsRepositoryOnce)
{
    install("v1", managerV1);
    // The listing names a "review" folder the archive lacks; "gone" is not listed at all.
    serveDescription(description("v2", managerV2 + QList<CatalogueSkill>{}));
    // review is missing from the archive; once its install fails, slides, the rest of the same
    // repository, is failed with it rather than tried.
    serveTarball("v2", {"pdf", "slides"});
    const auto made = model(m_tarballs.base());
    finish(made->update(named(*made, {"pdf", "review", "slides"})));

    EXPECT_EQ(made->message(), "Updated pdf. Could not update review, slides. Check your "
                               "connection and try again.");
    EXPECT_TRUE(installedSkillFile("pdf").contains("at v2"));
    // slides kept its v1 files because it was failed along with review, not installed.
    EXPECT_TRUE(installedSkillFile("slides").contains("at v1"));
    EXPECT_EQ(tempLeftovers(), QStringList());
}

TEST_F(ManagerModel, TheMessageComesAfterTheReloadAndTheCheck)
{
    install("v1", managerV1);
    startServer(catalogue("v2", managerV2));
    openSession();
    serveTarball("v2", {"pdf", "review", "slides"});
    const auto made = model(serverBase());
    library(serverBase()).setSkillUpdates({{"pdf", owner, repo, "skills/pdf"}});

    QStringList seenAtMessage;
    QObject::connect(made.get(), &SkillsManagerModel::messageChanged, made.get(), [&] {
        // The message is cleared while a run starts; only the final one is recorded.
        if (!made->message())
            return;
        // The snapshot shows that by the time the message arrives, the reload has read the v2
        // description and the check has ended and stored its time; one update, review, is left.
        seenAtMessage = {made->skills()[0].description.value_or(""),
                         QString::number(library().skillUpdates().size()),
                         made->checking() ? "checking" : "checked",
                         made->lastChecked() ? "stored" : "none"};
    });
    finish(made->update(named(*made, {"pdf"})));

    EXPECT_EQ(made->message(), "Updated pdf.");
    EXPECT_EQ(seenAtMessage, (QStringList{"The pdf skill at v2.", "1", "checked", "stored"}));
    // "review" still has its older hash; "pdf" has none left.
    ASSERT_EQ(library().skillUpdates().size(), 1);
    EXPECT_EQ(library().skillUpdates()[0].name, "review");
}

TEST_F(ManagerModel, AnUpdateAlreadyRunningKeepsItsSkillsAndReportsThem)
{
    install("v1", managerV1);
    serveDescription(description("v2", managerV2));
    serveTarball("v2", {"pdf", "review", "slides"});
    const auto made = model(m_tarballs.base());
    QList<QSet<QString>> working;
    QObject::connect(made.get(), &SkillsManagerModel::workingChanged, made.get(),
                     [&] { working.append(made->working()); });

    const Task<void> all = made->update(named(*made, {"pdf", "review"}));
    // pdf is already being updated, so this call starts nothing new and finishes at once while
    // both skills stay in working().
    const Task<void> one = made->update(named(*made, {"pdf"}));
    finish(one);
    EXPECT_EQ(made->working(), (QSet<QString>{"pdf", "review"}));
    finish(all);

    // working changed only twice, filled and emptied, and the archive was fetched once for both
    // calls.
    EXPECT_EQ(working, (QList<QSet<QString>>{{"pdf", "review"}, {}}));
    EXPECT_EQ(requests(v2Path), 1);
    EXPECT_EQ(made->message(), "Updated pdf, review.");
}

TEST_F(ManagerModel, UninstallDropsTheSkillsUpdateAtOnce)
{
    install("v1", managerV1);
    const auto made = model(std::nullopt);
    library().setSkillUpdates(
        {{"pdf", owner, repo, "skills/pdf"}, {"review", owner, repo, "skills/review"}});
    // Uninstalling removes the skill's pending update at once, without waiting for a new check.
    finish(made->uninstall(named(*made, {"pdf"})[0]));

    EXPECT_EQ(made->message(), "Removed pdf from every tool.");
    ASSERT_EQ(library().skillUpdates().size(), 1);
    EXPECT_EQ(library().skillUpdates()[0].name, "review");
    EXPECT_EQ(names(made->skills()), (QStringList{"review", "slides"}));
    EXPECT_FALSE(QFileInfo::exists(homePath(".agents/skills/pdf")));
    EXPECT_FALSE(QFileInfo(homePath(".claude/skills/pdf")).isSymLink());
    EXPECT_TRUE(lockedHash("pdf").isEmpty());
}

TEST_F(ManagerModel, AFailedUninstallSaysWhyAndKeepsTheUpdates)
{
    // A hand-made skill whose name has a space cannot be uninstalled; the message says why and its
    // update entry stays.
    detect({".agents/skills/Hand Made"});
    QFile skill(homePath(".agents/skills/Hand Made/SKILL.md"));
    ASSERT_TRUE(skill.open(QIODevice::WriteOnly));
    skill.write("---\nname: Hand Made\ndescription: By hand.\n---\n");
    skill.close();
    const auto made = model(std::nullopt);
    ASSERT_EQ(names(made->skills()), QStringList{"Hand Made"});
    library().setSkillUpdates({{"Hand Made", "a", "b", "c"}});
    finish(made->uninstall(made->skills()[0]));

    EXPECT_EQ(made->message(),
              "Could not remove Hand Made: “Hand Made” is not a valid skill name.");
    EXPECT_EQ(library().skillUpdates().size(), 1);
    EXPECT_EQ(names(made->skills()), QStringList{"Hand Made"});
}

TEST_F(ManagerModel, WithoutAServerUpdatesAndChecksDoNothing)
{
    install("v1", managerV1);
    const auto made = model(std::nullopt);
    EXPECT_FALSE(made->hasServer());
    finish(made->checkNow());
    // Without a server, checking and updating send no requests, set no message and store no check
    // time.
    finish(made->update(made->skills()));
    EXPECT_EQ(made->message(), std::nullopt);
    EXPECT_EQ(made->lastChecked(), std::nullopt);
    EXPECT_TRUE(m_tarballs.requested().isEmpty());

    QStringList revealed;
    SkillEnvironment withReveal = environment(std::nullopt);
    // reveal() hands the skill's folder under .agents/skills to the callback from the environment.
    withReveal.reveal = [&](const QString &path) { revealed.append(path); };
    SkillsManagerModel revealing(parts(), withReveal);
    revealing.reveal(made->skills()[1]);
    EXPECT_EQ(revealed, QStringList{homePath(".agents/skills/review")});
}

TEST_F(ManagerModel, AnUpdateOfSkillsWithoutASourceSaysNothingButStillChecks)
{
    detect({".agents/skills/mine"});
    QFile skill(homePath(".agents/skills/mine/SKILL.md"));
    ASSERT_TRUE(skill.open(QIODevice::WriteOnly));
    skill.write("---\nname: mine\ndescription: Mine.\n---\n");
    skill.close();
    startServer(catalogue("v1", managerV1));
    const auto made = model(serverBase());
    finish(made->update(made->skills()));
    // A skill with no lock entry has no source, so the message is empty, not absent, and a check
    // still runs and stores its time.
    EXPECT_EQ(made->message(), QString(""));
    EXPECT_TRUE(made->lastChecked());
}

} // namespace

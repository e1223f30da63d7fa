/*
 * Tests SkillInstallModel, the model behind the install sheet. load() fetches the repository's
 * description and chooses every listed skill and the stored or detected tools. install() downloads
 * the archive, unpacks it, installs the chosen skills one by one and links them into each chosen
 * tool's folder. Every phase change is recorded through phaseChanged, so each test can compare the
 * run's steps and final status, and also what the run left on disk and in the settings.
 */
#include "SkillScreenFixture.h"
#include "shell/LogLines.h"
#include "skills/PlainTree.h"
#include "ui/skills/model/SkillInstallModel.h"
#include "ui/skills/model/SkillSettings.h"

#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using Phase = SkillInstallModel::Phase;

class InstallModel : public SkillScreens
{
protected:
    void SetUp() override
    {
        SkillScreens::SetUp();
        // The catalogue lists three skills, and only pdf carries a scripts folder.
        startServer(catalogue(
            QStringLiteral("v1"),
            {{"pdf", "1111", {"scripts"}}, {"review", "2222", {}}, {"slides", "3333", {}}}));
        detect({".claude", ".cursor"});
    }

    std::shared_ptr<SkillInstallModel> model(const QString &repository = repo,
                                             std::optional<QUrl> base = std::nullopt)
    {
        auto made = std::make_shared<SkillInstallModel>(SkillRepoRef{owner, repository},
                                                        client(base.value_or(serverBase())),
                                                        environment(base.value_or(serverBase())));
        // The lambda captures a raw pointer: a captured shared_ptr would keep the model alive
        // through its own connection, and ARunOutlivesTheSheetThatLetItGo needs it to expire.
        // Using the model as the context ends the connection with it.
        QObject::connect(made.get(), &SkillInstallModel::phaseChanged, made.get(),
                         [this, raw = made.get()] { phases.append(raw->phase()); });
        return made;
    }

    std::shared_ptr<SkillInstallModel> loaded(const QString &repository = repo)
    {
        auto made = model(repository);
        finish(made->load());
        return made;
    }

    // The phases of the run without the download's progress reports.
    QList<Phase> steps() const
    {
        QList<Phase> kept;
        for (const Phase &phase : phases) {
            // The opening Downloading phase has received 0 and is kept. Later progress reports
            // depend on how the transfer is split, so they are dropped.
            if (phase.kind != Phase::Case::Downloading || phase.received == 0)
                kept.append(phase);
        }
        return kept;
    }

    bool linked(const QString &tool, const QString &skill) const
    {
        return QFileInfo(homePath(tool + "/skills/" + skill)).isSymLink();
    }

    QList<Phase> phases;
};

TEST_F(InstallModel, ToolChoiceFollowsTheStoredListOfDetectedTools)
{
    const QSet<QString> both{"claude-code", "cursor"};
    // Stored tools are a JSON list in a string. With no key, both detected tools are chosen; an
    // empty list chooses none. Duplicates and ids not detected are dropped, and text that does not
    // parse or a QStringList value counts as unreadable, which falls back to both.
    const struct
    {
        std::optional<QVariant> stored;
        QSet<QString> chosen;
    } cases[] = {
        {std::nullopt, both},
        {QVariant(QString("[]")), {}},
        {QVariant(QString("[\"cursor\", \"gone\", \"cursor\"]")), {"cursor"}},
        {QVariant(QString("[\"gone\"]")), {}},
        {QVariant(QString("not json")), both},
        {QVariant(QStringList{"cursor"}), both},
    };
    for (const auto &test : cases) {
        // The key is cleared before each case so the previous case's value cannot leak in.
        m_settings->remove(SkillSettings::toolsKey);
        if (test.stored)
            m_settings->setValue(SkillSettings::toolsKey, *test.stored);
        const auto made = loaded();
        EXPECT_EQ(made->selectedTools(), test.chosen);
        // The tool list and its order stay the same whatever is chosen.
        ASSERT_EQ(made->tools().size(), 2);
        EXPECT_EQ(made->tools()[0].id, "claude-code");
        EXPECT_EQ(made->tools()[1].id, "cursor");
    }
}

TEST_F(InstallModel, LoadChoosesEverySkillOfTheListing)
{
    const auto made = loaded();
    ASSERT_TRUE(made->detail() && made->detail()->skills);
    EXPECT_EQ(made->detail()->info->stars, 412);
    EXPECT_EQ(made->selectedSkills(), (QSet<QString>{"pdf", "review", "slides"}));
    EXPECT_EQ(made->loadError(), std::nullopt);
    EXPECT_TRUE(made->canInstall());
}

TEST_F(InstallModel, ADescriptionWithoutSkillsChoosesNoneAndInstallsNothing)
{
    // The description has info but no skills key: detail() is present but its skills are empty, so
    // nothing can be chosen.
    serveDescription(QJsonObject{
        {"info",
         QJsonObject{{"owner", owner}, {"repo", repo}, {"stars", 3}, {"defaultBranch", "main"}}}});
    // The description is served by the tarball server, so the model is pointed there instead of at
    // the catalogue.
    const auto made = model(repo, m_tarballs.base());
    finish(made->load());
    ASSERT_TRUE(made->detail());
    EXPECT_FALSE(made->detail()->skills);
    EXPECT_TRUE(made->selectedSkills().isEmpty());
    EXPECT_FALSE(made->canInstall());

    finish(made->install());
    EXPECT_EQ(made->phase(), Phase::idle());
    // An install with no skills to choose never starts a run and stores no tool choice, unlike a
    // download that fails.
    EXPECT_EQ(SkillSettings::tools(*m_settings), std::nullopt);
}

TEST_F(InstallModel, AnUnknownRepositoryFailsToLoadButStillListsTools)
{
    const auto made = loaded("missing");
    ASSERT_TRUE(made->loadError());
    EXPECT_TRUE(made->loadError()->startsWith("Could not load the repository: "));
    EXPECT_TRUE(made->loadError()->contains("404"));
    EXPECT_EQ(made->loadError(),
              "Could not load the repository: The server refused the request (error 404).")
        << "in the user's words, not the server's";
    EXPECT_EQ(made->detail(), std::nullopt);
    EXPECT_EQ(made->selectedTools(), (QSet<QString>{"claude-code", "cursor"}));

    finish(made->install());
    EXPECT_EQ(made->phase(), Phase::idle());
    EXPECT_FALSE(made->busy());
}

TEST_F(InstallModel, RunsReportPhasesAndCountSkillsAndTools)
{
    serveTarball("v1", {"pdf", "review", "slides"});
    const struct
    {
        QStringList skills;
        QStringList tools;
        // These folders are created as real directories, so linking a skill there is skipped and
        // the status names the skipped tools.
        QStringList realFolders; // already in a tool's folder
        QList<Phase> installing;
        QString status;
    } cases[] = {
        {{"pdf"},
         {"cursor"},
         {},
         {Phase::installing(1, 1, "pdf")},
         "Installed 1 skill for 1 tool."},
        {{"pdf", "review", "slides"},
         {"claude-code", "cursor"},
         {},
         {Phase::installing(1, 3, "pdf"), Phase::installing(2, 3, "review"),
          Phase::installing(3, 3, "slides")},
         "Installed 3 skills for 2 tools."},
        {{}, {"claude-code", "cursor"}, {}, {}, "Installed 0 skills for 2 tools."},
        {{"pdf", "review"},
         {"claude-code", "cursor"},
         {".cursor/skills/pdf", ".cursor/skills/review", ".claude/skills/review"},
         {Phase::installing(1, 2, "pdf"), Phase::installing(2, 2, "review")},
         "Installed 2 skills for 2 tools. Skipped claude-code, cursor: a folder with the same "
         "name already exists."},
    };
    for (const auto &test : cases) {
        // The home is wiped and the tool folders detected again for each case, so links from one
        // case cannot show in the next.
        PlainTree::remove(home());
        detect({".claude", ".cursor"});
        for (const QString &folder : test.realFolders)
            detect({folder});
        phases.clear();
        const auto made = loaded();
        made->setSelectedSkills(QSet<QString>(test.skills.begin(), test.skills.end()));
        made->setSelectedTools(QSet<QString>(test.tools.begin(), test.tools.end()));
        finish(made->install());

        // Each run opens with downloading(0, nullopt) and unpacking, and ends with done; in
        // between comes one installing phase per chosen skill, counted from 1.
        const QList<Phase> expected =
            QList<Phase>{Phase::downloading(0, std::nullopt), Phase::unpacking()} +
            test.installing + QList<Phase>{Phase::done()};
        EXPECT_EQ(steps(), expected) << test.status.toStdString();
        EXPECT_EQ(made->status(), test.status);
        EXPECT_FALSE(made->busy());
        EXPECT_EQ(made->completeForEveryTool(), test.realFolders.isEmpty());
        for (const QString &skill : test.skills) {
            EXPECT_EQ(installedSkillFile(skill).contains("at v1"), true);
            for (const QString &tool : test.tools) {
                // Tool ids map to their folders: "cursor" to .cursor and everything else here to
                // .claude.
                const QString folder = (tool == "cursor" ? ".cursor" : ".claude");
                EXPECT_EQ(linked(folder, skill),
                          !test.realFolders.contains(folder + "/skills/" + skill));
            }
        }
        EXPECT_EQ(tempLeftovers(), QStringList());
        // The stored choice is sorted because the test lists tools in order and the stored order
        // is not relied on.
        QStringList stored = SkillSettings::tools(*m_settings).value();
        stored.sort();
        EXPECT_EQ(stored, test.tools);
    }
}

TEST_F(InstallModel, ADownloadThatFailsStillStoresTheToolChoice)
{
    // No tarball is served, so the download answers 404.
    const auto made = loaded();
    made->setSelectedTools({"cursor"});
    finish(made->install());

    EXPECT_EQ(steps(), (QList<Phase>{Phase::downloading(0, std::nullopt), Phase::failed()}));
    EXPECT_EQ(made->status(), "Install failed: The download could not be unpacked (download 404).");
    EXPECT_FALSE(made->busy());
    EXPECT_EQ(SkillSettings::tools(*m_settings), QStringList{"cursor"});
    EXPECT_EQ(tempLeftovers(), QStringList());
}

// The network's own words ("transport(1, Connection refused)") go to the log; the user
// reads what failed.
TEST_F(InstallModel, ANetworkFailureIsToldInTheUsersWordsAndLoggedInFull)
{
    // The port is bound and then closed, so a connection to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    const struct
    {
        const char *name;
        QUrl archives;
        QString status;
        QString logged;
    } cases[] = {
        {"a refused connection", refused,
         "Install failed: The server could not be reached. Check the internet connection.",
         "Connection refused"},
        {"an unknown host", QUrl(QStringLiteral("https://archives.invalid")),
         "Install failed: The server could not be found. Check the internet connection.",
         "archives.invalid"},
    };
    for (const auto &sample : cases) {
        SkillEnvironment unreachable = environment(serverBase());
        unreachable.archiveBase = sample.archives;
        auto made = std::make_shared<SkillInstallModel>(SkillRepoRef{owner, repo},
                                                        client(serverBase()), unreachable);
        finish(made->load());
        // LogLines captures the log only while the install runs.
        LogLines log;
        finish(made->install());
        EXPECT_EQ(made->status(), sample.status) << sample.name;
        EXPECT_TRUE(log.joined().contains(QStringLiteral("network failure: transport(")) &&
                    log.joined().contains(sample.logged))
            << sample.name << ": " << log.joined().toStdString();
    }
}

TEST_F(InstallModel, AnArchiveThatDoesNotUnpackIsDeleted)
{
    m_tarballs.serve("/acme/agent-skills/tar.gz/v1", {.body = "not a tarball"});
    const auto made = loaded();
    finish(made->install());

    EXPECT_EQ(steps(), (QList<Phase>{Phase::downloading(0, std::nullopt), Phase::unpacking(),
                                     Phase::failed()}));
    ASSERT_TRUE(made->status());
    EXPECT_TRUE(made->status()->startsWith("Install failed: The download could not be unpacked"));
    EXPECT_EQ(tempLeftovers(), QStringList());
    // A failed unpack never creates the shared skills folder.
    EXPECT_FALSE(QFileInfo::exists(homePath(".agents/skills")));
}

TEST_F(InstallModel, TheSecondOfThreeFailingStopsTheRunAndCleansUp)
{
    // The archive lacks review, so the second of three installs fails, pdf stays installed and
    // slides is never reached.
    serveTarball("v1", {"pdf", "slides"});
    const auto made = loaded();
    finish(made->install());

    EXPECT_EQ(steps(), (QList<Phase>{Phase::downloading(0, std::nullopt), Phase::unpacking(),
                                     Phase::installing(1, 3, "pdf"),
                                     Phase::installing(2, 3, "review"), Phase::failed()}));
    EXPECT_EQ(made->status(), "Install failed: The repository has no SKILL.md at “skills/review”.");
    EXPECT_FALSE(made->busy());
    EXPECT_TRUE(installedSkillFile("pdf").contains("at v1"));
    EXPECT_FALSE(QFileInfo::exists(homePath(".agents/skills/slides")));
    EXPECT_EQ(tempLeftovers(), QStringList());

    // Trying again starts over with a new download.
    serveTarball("v1", {"pdf", "review", "slides"});
    phases.clear();
    finish(made->install());
    EXPECT_EQ(made->phase(), Phase::done());
    EXPECT_EQ(made->status(), "Installed 3 skills for 2 tools.");
}

TEST_F(InstallModel, AProgressReportAfterTheDownloadChangesNothing)
{
    serveTarball("v1", {"pdf", "review", "slides"});
    const auto made = loaded();
    finish(made->install());
    ASSERT_EQ(made->phase(), Phase::done());

    // A report arriving after done must not move the phase back to downloading.
    made->downloadProgressed(10, 20);
    EXPECT_EQ(made->phase(), Phase::done());
    EXPECT_TRUE(steps().contains(Phase::unpacking()));
    // The one report of a small download gives its size as both figures.
    const Phase reported = phases[1];
    EXPECT_EQ(reported.kind, Phase::Case::Downloading);
    EXPECT_GT(reported.received, 0);
    EXPECT_EQ(reported.total, reported.received);
}

TEST_F(InstallModel, ARunOutlivesTheSheetThatLetItGo)
{
    serveTarball("v1", {"pdf", "review", "slides"});
    auto made = loaded();
    const Task<void> run = made->install();
    const std::weak_ptr<SkillInstallModel> watched = made;
    made.reset();
    // The running task still holds the model after the last outside pointer is dropped; the model
    // expires only once the run ends.
    EXPECT_FALSE(watched.expired());
    ASSERT_TRUE(eventually([&] { return watched.expired(); }));
    EXPECT_TRUE(installedSkillFile("slides").contains("at v1"));
    EXPECT_EQ(tempLeftovers(), QStringList());
}

} // namespace

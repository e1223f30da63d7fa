#include "ProcessLimit.h"
#include "SkillTrees.h"
#include "Unprivileged.h"
#include "skills/PlainTree.h"
#include "skills/SkillInstallError.h"
#include "skills/SkillInstaller.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace SkillTrees;
using namespace Qt::StringLiterals;

namespace {

std::optional<SkillInstallError> installError(const std::function<void()> &action)
{
    try {
        action();
    } catch (const SkillInstallError &error) {
        return error;
    }
    return std::nullopt;
}

TEST(SkillNames, AcceptOnlyShortLowerCaseNames)
{
    const QStringList valid = {"a", QString(64, u'a'), "a.b", "a_b-c", "0pdf"};
    for (const QString &name : valid)
        EXPECT_NO_THROW(SkillInstaller::validate(name)) << name.toStdString();

    const QStringList invalid = {
        QString(65, u'a'), "PDF", "-a", ".a", "_a", "a b", "a/b", "a..b", ""};
    for (const QString &name : invalid) {
        const auto error = installError([&] { SkillInstaller::validate(name); });
        EXPECT_EQ(error, SkillInstallError::invalidName(name)) << name.toStdString();
    }
    EXPECT_EQ(SkillInstallError::invalidName("PDF").message(), "“PDF” is not a valid skill name.");
}

class Install : public SkillsFixture
{
protected:
    void SetUp() override { makeSkill(repoPath("skills/pdf"), "Fill forms"); }

    InstallReport install(const QString &path = "skills/pdf",
                          const QList<AgentTool> &tools = {}) const
    {
        return installer.install(source(path), repo.path(), tools, now);
    }
    QString canonical(const QString &relative = QString()) const
    {
        return homePath(".agents/skills/") + relative;
    }
};

TEST_F(Install, RefusesPathsLeavingTheRepositoryBeforeTouchingAnything)
{
    makeSkill(repoPath("pdf"));
    for (const QString path : {"skills/../pdf", "./pdf", "/pdf"}) {
        const auto error = installError([&] { install(path); });
        EXPECT_EQ(error, SkillInstallError::unsafeContent(path)) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(homePath(".agents")));

    const InstallReport report = install("skills//pdf");
    EXPECT_EQ(report.canonicalPath, canonical("pdf"));
    EXPECT_EQ(listing(canonical("pdf")), listing(repoPath("skills/pdf")));
}

TEST_F(Install, AFolderWithoutSkillFileIsMissing)
{
    makeFolder(repoPath("empty"));
    write(repoPath("file"));
    for (const QString path : {"empty", "absent/pdf", "file", ""}) {
        const auto error = installError([&] { install(path); });
        EXPECT_EQ(error, SkillInstallError::missingSkillFolder(path)) << path.toStdString();
    }
    EXPECT_EQ(SkillInstallError::missingSkillFolder("a/b").message(),
              "The repository has no SKILL.md at “a/b”.");
    EXPECT_FALSE(QFileInfo::exists(homePath(".agents")));
}

TEST_F(Install, ALinkOrSpecialFileAnywhereInTheSkillIsRefusedAndNothingCopied)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> plant;
        std::optional<SkillInstallError> expected;
    };
    const Case cases[] = {
        {"deepLink", [](const QString &skill) { link("/etc/passwd", skill + "/scripts/run"); },
         SkillInstallError::unsafeContent("scripts/run")},
        {"pipe",
         [](const QString &skill) {
             ::mkfifo(QFile::encodeName(skill + "/pipe").constData(), 0644);
         },
         SkillInstallError::unsafeContent("pipe")},
        {"skillFileLinkedToAFile",
         [](const QString &skill) {
             QFile::rename(skill + "/SKILL.md", skill + "/real.md");
             link("real.md", skill + "/SKILL.md");
         },
         SkillInstallError::unsafeContent("SKILL.md")},
        {"hardLinkedPair",
         [](const QString &skill) {
             write(skill + "/a");
             ::link(QFile::encodeName(skill + "/a").constData(),
                    QFile::encodeName(skill + "/b").constData());
         },
         SkillInstallError::unsafeContent("b")},
        {"skillFileLinkedToNothing",
         [](const QString &skill) {
             QFile::remove(skill + "/SKILL.md");
             link("gone.md", skill + "/SKILL.md");
         },
         SkillInstallError::missingSkillFolder("skills/pdf")},
    };
    for (const Case &entry : cases) {
        QTemporaryDir repository;
        const QString skill = repository.path() + "/skills/pdf";
        makeSkill(skill);
        entry.plant(skill);
        const auto error = installError(
            [&] { installer.install(source("skills/pdf"), repository.path(), {}, now); });
        EXPECT_EQ(error, entry.expected) << entry.name;
        EXPECT_FALSE(QFileInfo::exists(canonical("pdf"))) << entry.name;
    }
    EXPECT_EQ(SkillInstallError::unsafeContent("scripts/run").message(),
              "Not installed: “scripts/run” is a link or special file. Skills may only contain "
              "plain files, so nothing outside the skill can be reached.");
}

// Names and paths come from the archive and the server: an error shows one by at most 200
// characters, its start and end, with the characters that would steer a terminal or turn the
// text's direction escaped.
TEST_F(Install, AnErrorNamesAPathShortAndEscaped)
{
    QString longPath;
    for (const QChar letter : {u'a', u'b', u'c'})
        longPath += QString(150, letter) + u'/';
    struct Case
    {
        const char *name;
        QString path;    // the skill's path in the repository
        QString planted; // a link planted below the skill
        QString expectedStart;
        QString expectedEnd;
        SkillInstallError::Case kind;
    };
    const Case cases[] = {
        {"linkDeepInTheSkill", u"skills/pdf"_s, longPath + u"run\x1b[2J\n"_s, QString(60, u'a'),
         u"run\\x1b[2J\\n"_s, SkillInstallError::Case::UnsafeContent},
        {"linkWithAControlInItsName", u"skills/pdf"_s, u"scripts/run\rme"_s, u"scripts/run\\rme"_s,
         u"scripts/run\\rme"_s, SkillInstallError::Case::UnsafeContent},
        {"missingSkillAtALongPath", u"skills/"_s + longPath + u"\u202Epdf"_s, QString(),
         u"skills/"_s + QString(50, u'a'), u"/\\u202epdf"_s,
         SkillInstallError::Case::MissingSkillFolder},
    };
    for (const Case &entry : cases) {
        QTemporaryDir repository;
        makeSkill(repository.path() + u"/skills/pdf"_s);
        if (!entry.planted.isEmpty())
            link("/etc/passwd", repository.path() + u"/skills/pdf/"_s + entry.planted);
        const auto error = installError(
            [&] { installer.install(source(entry.path), repository.path(), {}, now); });
        ASSERT_TRUE(error) << entry.name;
        EXPECT_EQ(error->kind(), entry.kind) << entry.name;
        EXPECT_LE(error->text().size(), ExtractLimits::shownCharacters) << error->what();
        EXPECT_TRUE(error->text().startsWith(entry.expectedStart)) << error->what();
        EXPECT_TRUE(error->text().endsWith(entry.expectedEnd)) << error->what();
        const QString message = error->message();
        EXPECT_FALSE(std::any_of(message.begin(), message.end(), [](QChar character) {
            return character.category() == QChar::Other_Control;
        })) << error->what();
        EXPECT_FALSE(QFileInfo::exists(canonical("pdf"))) << entry.name;
    }
}

// A link among the folders leading to the skill would copy whatever it points to.
TEST_F(Install, ALinkOnTheWayToTheSkillIsRefused)
{
    QTemporaryDir outside;
    makeSkill(outside.path() + "/pdf", "private");
    makeSkill(repoPath("real/pdf"));
    const std::pair<const char *, QString> links[] = {
        {"absolute", outside.path()},
        {"relative", QDir(repo.path()).relativeFilePath(outside.path())},
        {"inward", "real"},
    };
    for (const auto &[name, target] : links) {
        QFile::remove(repoPath("skills"));
        QDir(repoPath("skills")).removeRecursively();
        link(target, repoPath("skills"));
        const auto error = installError([&] { install("skills/pdf"); });
        EXPECT_EQ(error, SkillInstallError::unsafeContent("skills/pdf")) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(canonical("pdf")));
}

TEST_F(Install, ReportsLinkedSkippedAndDirectToolsInTheGivenOrder)
{
    makeSkill(homePath(".two/skills/pdf"), "hand made");
    const QStringList handMade = listing(homePath(".two/skills/pdf"));

    const InstallReport report = install("skills/pdf", table.tools);

    const InstallReport expected{.canonicalPath = canonical("pdf"),
                                 .linked = {"one"},
                                 .skippedExisting = {"two"},
                                 .direct = {"shared"}};
    EXPECT_EQ(report, expected);
    EXPECT_EQ(QFile::symLinkTarget(homePath(".one/skills/pdf")), canonical("pdf"));
    EXPECT_EQ(read(homePath(".one/skills/pdf/SKILL.md")), read(repoPath("skills/pdf/SKILL.md")));
    EXPECT_EQ(listing(homePath(".one/skills")), QStringList({"pdf -> ../../.agents/skills/pdf"}));
    EXPECT_EQ(listing(homePath(".two/skills/pdf")), handMade);
    EXPECT_EQ(installer.readLock()["skills"].toObject()["pdf"].toObject()["source"], "acme/tools");
}

TEST_F(Install, ReplacesAnOldLinkAndMakesMissingToolFolders)
{
    link("/nowhere/pdf", homePath(".one/skills/pdf"));
    const InstallReport report = install("skills/pdf", table.tools);
    EXPECT_EQ(report.linked, QStringList({"one", "two"}));
    EXPECT_EQ(listing(homePath(".one/skills")), QStringList({"pdf -> ../../.agents/skills/pdf"}));
    EXPECT_EQ(listing(homePath(".two/skills")), QStringList({"pdf -> ../../.agents/skills/pdf"}));
}

TEST_F(Install, WithoutToolsOnlyTheCanonicalCopyAndLockEntryAreMade)
{
    const InstallReport report = install();
    EXPECT_EQ(report, InstallReport{.canonicalPath = canonical("pdf")});
    EXPECT_EQ(listing(homePath("")),
              QStringList({".agents/", ".agents/.skill-lock.json", ".agents/.skill-lock.json.flock",
                           ".agents/skills/", ".agents/skills/pdf/", ".agents/skills/pdf/SKILL.md",
                           ".agents/skills/pdf/scripts/", ".agents/skills/pdf/scripts/run.sh"}));
}

TEST_F(Install, CopiesWithPlainModes)
{
    write(repoPath("skills/pdf/tool"), "x", 04755);
    write(repoPath("skills/pdf/data"), "x", 0600);
    makeFolder(repoPath("skills/pdf/docs"), 0700);
    install();
    const auto modeBits = [this](const QString &name) {
        struct stat status
        {};
        ::stat(QFile::encodeName(canonical("pdf/" + name)).constData(), &status);
        return status.st_mode & 07777;
    };
    EXPECT_EQ(modeBits("tool"), 0755u);
    EXPECT_EQ(modeBits("data"), 0644u);
    EXPECT_EQ(modeBits("docs"), 0755u);
    EXPECT_EQ(modeBits("SKILL.md"), 0644u);
    EXPECT_EQ(modeBits("scripts/run.sh"), 0755u);
}

// What the copy writes counts against the archive's limits; a copy stopped by one leaves
// neither the skill nor its staging folder.
TEST_F(Install, TheCopyStopsAtTheLimits)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> plant;
        ExtractLimits limits;
        SkillInstallError expected;
    };
    const Case cases[] = {
        {"bytesInAll",
         [](const QString &skill) {
             write(skill + "/a", QByteArray(600 << 10, 'a'));
             write(skill + "/b", QByteArray(600 << 10, 'b'));
         },
         {.maxBytes = 1 << 20},
         ExtractLimits::tooLarge()},
        {"oneFile",
         [](const QString &skill) { write(skill + "/big", QByteArray(200 << 10, 'x')); },
         {.maxFileBytes = 64 << 10},
         ExtractLimits::fileTooLarge("big")},
        {"depth",
         [](const QString &skill) { write(skill + "/1/2/3/4/5/deep.md"); },
         {.maxDepth = 4},
         ExtractLimits{.maxDepth = 4}.tooDeep()},
    };
    for (const Case &entry : cases) {
        QTemporaryDir repository;
        const QString skill = repository.path() + "/skills/pdf";
        makeSkill(skill);
        entry.plant(skill);
        const auto error = installError([&] {
            installer.install(source("skills/pdf"), repository.path(), {}, now, entry.limits);
        });
        EXPECT_EQ(error, entry.expected) << entry.name;
        EXPECT_FALSE(QFileInfo::exists(canonical("pdf"))) << entry.name;
        EXPECT_FALSE(QFileInfo::exists(canonical(".pdf.clip-staging"))) << entry.name;
    }
}

// One folder is open at a time, so a tree deeper than the open-file limit is walked to its
// bottom.
TEST_F(Install, ChecksTreesDeeperThanTheOpenFileLimit)
{
    const QString deep = QString("d/").repeated(300);
    link("/etc/passwd", repoPath("skills/pdf/") + deep + "escape");
    const ScopedProcessLimit lowered({RLIMIT_NOFILE, 64});
    const auto error =
        installError([this] { SkillInstaller::assertPlainTree(repoPath("skills/pdf")); });
    EXPECT_EQ(error, SkillInstallError::unsafeContent(deep + "escape"));
}

// The check walks in name order and ends, without an error, at folder "b", which cannot be
// read; the copy that follows a check reads every folder again.
TEST(PlainTreeCheck, AFolderThatCannotBeReadEndsTheWalkThere)
{
    const struct
    {
        const char *name;
        const char *link;
        std::optional<SkillInstallError> expected;
    } cases[] = {
        {"no link", nullptr, std::nullopt},
        {"a link walked before it", "a/escape", SkillInstallError::unsafeContent("a/escape")},
        {"a link past it", "c/escape", std::nullopt},
    };
    runUnprivileged([&] {
        for (const auto &test : cases) {
            const QTemporaryDir tree;
            for (const char *file : {"/a/ok.md", "/b/ok.md", "/c/ok.md"})
                write(tree.path() + file);
            if (test.link)
                link("/etc/passwd", tree.path() + '/' + test.link);
            const QByteArray unreadable = QFile::encodeName(tree.path() + "/b");
            ::chmod(unreadable.constData(), 0);
            const auto error = installError([&] { SkillInstaller::assertPlainTree(tree.path()); });
            ::chmod(unreadable.constData(), 0755);
            EXPECT_EQ(error, test.expected) << test.name;
        }
    });
}

TEST_F(Install, ClearsAStagingLeftoverWhichIsNeverListed)
{
    write(canonical(".pdf.clip-staging/half-copied"));
    EXPECT_TRUE(installer.installedSkills().isEmpty());
    install();
    EXPECT_EQ(QDir(canonical()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"pdf"}));
}

TEST_F(Install, ReinstallingDropsFilesTheNewVersionLacks)
{
    write(repoPath("skills/pdf/old.txt"));
    install();
    QFile::remove(repoPath("skills/pdf/old.txt"));
    install();
    EXPECT_FALSE(QFileInfo::exists(canonical("pdf/old.txt")));
    EXPECT_TRUE(QFileInfo::exists(canonical("pdf/SKILL.md")));
    EXPECT_TRUE(QDir(trashFiles()).isEmpty());
}

// What was already at the skill's place in the canonical folder: only a folder this
// repository installed is deleted; a link is unlinked; anything else goes to the trash.
TEST_F(Install, NeverDeletesWhatItDidNotInstall)
{
    QTemporaryDir project;
    write(project.path() + "/keep.txt", "project");
    struct Case
    {
        const char *name;
        QByteArray lock;
        std::function<void(const QString &)> plant;
        bool trashed;
    };
    const Case cases[] = {
        {"handMadeFolder", "", [](const QString &at) { write(at + "/mine.txt", "mine"); }, true},
        {"sameRepositoryAnyCase",
         R"({"version":3,"skills":{"pdf":{"source":"ACME/Tools","sourceType":"github"}}})",
         [](const QString &at) { write(at + "/mine.txt", "mine"); }, false},
        {"otherRepository", R"({"version":3,"skills":{"pdf":{"source":"other/tools"}}})",
         [](const QString &at) { write(at + "/mine.txt", "mine"); }, true},
        {"otherInstaller",
         R"({"version":3,"skills":{"pdf":{"source":"acme/tools","sourceType":"local"}}})",
         [](const QString &at) { write(at + "/mine.txt", "mine"); }, true},
        {"file", "", [](const QString &at) { write(at, "mine"); }, true},
        {"linkedProject", "", [&](const QString &at) { link(project.path(), at); }, false},
    };
    for (const Case &entry : cases) {
        PlainTree::remove(homePath(".agents"));
        PlainTree::remove(QFileInfo(trashFiles()).absolutePath());
        if (!entry.lock.isEmpty())
            write(homePath(".agents/.skill-lock.json"), entry.lock);
        entry.plant(canonical("pdf"));

        install();

        EXPECT_EQ(listing(canonical("pdf")), listing(repoPath("skills/pdf"))) << entry.name;
        QByteArray trashed;
        for (const QString &name :
             QDir(trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            trashed +=
                read(trashFiles() + u'/' + name + "/mine.txt") + read(trashFiles() + u'/' + name);
        EXPECT_EQ(trashed, entry.trashed ? QByteArray("mine") : QByteArray()) << entry.name;
    }
    EXPECT_EQ(listing(project.path()), QStringList({"keep.txt"}));
}

TEST_F(Install, StopsWhenAHandMadeFolderCannotGoToTheTrash)
{
    const QString trash = QFileInfo(trashFiles()).absolutePath();
    PlainTree::remove(trash);
    write(trash, "not a folder");
    write(canonical("pdf/mine.txt"), "mine");

    EXPECT_THROW(install(), std::filesystem::filesystem_error);

    EXPECT_EQ(listing(canonical("pdf")), QStringList({"mine.txt"}));
    EXPECT_FALSE(installer.readLock()["skills"].toObject().contains("pdf"));
    QFile::remove(trash);
}

} // namespace

#include "SkillTrees.h"
#include "Unprivileged.h"
#include "skills/SkillInstallError.h"
#include "skills/SkillInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace SkillTrees;

namespace {

const QByteArray secret = "canary-secret-bytes";

// A home to install into, a stage to build archives from, and a canary folder beside
// them that nothing may write to, read from or delete.
struct Scene
{
    Scene()
    {
        write(canary.path() + "/secret", secret);
        makeSkill(canary.path() + "/pdf", secret);
        makeSkill(stage.path() + "/top/skills/pdf");
    }

    QString staged(const QString &relative) const { return stage.path() + u'/' + relative; }
    QString skill(const QString &relative = QString()) const
    {
        return staged("top/skills/pdf/") + relative;
    }
    QString archive(const QStringList &arguments) const { return tarball(stage.path(), arguments); }
    QString installed(const QString &relative = QString()) const
    {
        return home.path() + "/.agents/skills/pdf/" + relative;
    }

    QTemporaryDir home;
    QTemporaryDir stage;
    QTemporaryDir canary;
    SkillInstaller installer{home.path(), AgentTable{.tools = {tool("one", ".one/skills")}}};
};

struct Outcome
{
    std::optional<SkillInstallError> error;
    QString errorPart; // for tar's own words: extractFailed whose text holds this
    bool eitherWay = false;
};

Outcome installed()
{
    return {};
}

Outcome refused(const SkillInstallError &error)
{
    return {.error = error};
}

Outcome tarRefused(const QString &part)
{
    return {.error = SkillInstallError::extractFailed(QString()), .errorPart = part};
}

// Installed, or refused by tar: what matters is that nothing reached the canary.
Outcome installedOrRefusedByTar()
{
    return {.eitherWay = true};
}

void expectOutcome(const Outcome &expected, const std::optional<SkillInstallError> &actual)
{
    if (expected.eitherWay) {
        EXPECT_TRUE(!actual || actual->kind() == SkillInstallError::Case::ExtractFailed)
            << actual->what();
        return;
    }
    if (!expected.error) {
        EXPECT_FALSE(actual) << actual->what();
        return;
    }
    ASSERT_TRUE(actual);
    if (expected.errorPart.isEmpty()) {
        EXPECT_EQ(*actual, *expected.error) << actual->what();
        return;
    }
    EXPECT_EQ(actual->kind(), SkillInstallError::Case::ExtractFailed) << actual->what();
    EXPECT_TRUE(actual->text().contains(expected.errorPart)) << actual->what();
}

QByteArray randomBytes(qsizetype size)
{
    QFile source("/dev/urandom");
    source.open(QIODevice::ReadOnly);
    return source.read(size);
}

mode_t modeOf(const QString &path)
{
    struct stat status
    {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

void makeManyFiles(const QString &folder, int count)
{
    for (int index = 0; index < count; ++index)
        write(folder + QStringLiteral("/many/%1/f%2").arg(index / 100).arg(index));
}

struct HostileCase
{
    const char *name;
    // Plants the case in the scene's stage and builds the archive.
    std::function<QString(Scene &)> build;
    QString path = "skills/pdf";
    ExtractLimits limits = {};
    Outcome expected = installed();
    bool unprivileged = false;
    // More checks on what was installed.
    std::function<void(const Scene &)> check = {};
};

void PrintTo(const HostileCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class HostileTarball : public testing::TestWithParam<HostileCase>
{};

TEST_P(HostileTarball, NothingOutsideTheWorkAndSkillsFoldersIsTouched)
{
    const HostileCase &entry = GetParam();
    const auto run = [&entry] {
        Scene scene;
        const QString archive = entry.build(scene);
        const QStringList canaryBefore = listing(scene.canary.path());
        const QStringList tempBefore =
            QDir(QDir::tempPath())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        std::optional<SkillInstallError> error;
        try {
            scene.installer.installTarball(
                SkillSource{.owner = "acme", .repo = "tools", .path = entry.path, .name = "pdf"},
                archive, scene.installer.table().tools, QDateTime::currentDateTimeUtc(),
                entry.limits);
        } catch (const SkillInstallError &thrown) {
            error = thrown;
        }

        expectOutcome(entry.expected, error);
        EXPECT_EQ(listing(scene.canary.path()), canaryBefore);
        EXPECT_EQ(read(scene.canary.path() + "/secret"), secret);
        EXPECT_FALSE(anyFileHolds(scene.home.path(), secret));
        EXPECT_EQ(QDir(QDir::tempPath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  tempBefore);
        EXPECT_TRUE(workFolders().isEmpty());
        if (error) {
            EXPECT_FALSE(QFileInfo::exists(scene.installed())) << "installed despite the refusal";
            return;
        }
        EXPECT_EQ(listing(scene.installed()), listing(scene.skill()));
        if (entry.check)
            entry.check(scene);
    };
    if (entry.unprivileged)
        runUnprivileged(run);
    else
        run();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileTarball,
    testing::Values(
        HostileCase{
            .name = "leadingSlash",
            .build =
                [](Scene &scene) {
                    write(scene.staged("planted"), "planted");
                    return scene.archive({"-P", "top", "planted", "--transform",
                                          "s,^planted," + scene.canary.path() + "/planted,"});
                },
            .expected = refused(SkillInstallError::extractFailed("more than one top folder"))},
        HostileCase{.name = "dotDot",
                    .build =
                        [](Scene &scene) {
                            write(scene.staged("planted"), "planted");
                            return scene.archive({"-P", "top", "planted", "--transform",
                                                  "s,^planted,top/../../planted,"});
                        },
                    .expected = tarRefused("Member name contains '..'")},
        HostileCase{.name = "absoluteLinkAsPathComponent",
                    .build =
                        [](Scene &scene) {
                            link(scene.canary.path(), scene.staged("top/escape"));
                            return scene.archive({"top"});
                        },
                    .path = "escape/pdf",
                    .expected = refused(SkillInstallError::unsafeContent("escape/pdf"))},
        HostileCase{.name = "membersThroughAnAbsoluteLink",
                    .build =
                        [](Scene &scene) {
                            link(scene.canary.path(), scene.staged("top/escape"));
                            write(scene.staged("through/planted"), "planted");
                            return scene.archive(
                                {"top", "through", "--transform", "s,^through,top/escape,"});
                        },
                    // tar makes the link last, and leaves it out or fails depending on
                    // whether the folder made in its place reused the placeholder's inode.
                    .expected = installedOrRefusedByTar()},
        HostileCase{.name = "linkInTheSkill",
                    .build =
                        [](Scene &scene) {
                            link(scene.canary.path() + "/secret", scene.skill("scripts/run"));
                            return scene.archive({"top"});
                        },
                    .expected = refused(SkillInstallError::unsafeContent("scripts/run"))},
        HostileCase{.name = "hardLinkOutside",
                    .build =
                        [](Scene &scene) {
                            write(scene.staged("outside"), "decoy");
                            ::link(QFile::encodeName(scene.staged("outside")).constData(),
                                   QFile::encodeName(scene.skill("hard")).constData());
                            return scene.archive(
                                {"-P", "outside", "top", "--transform", "s,^outside,top/decoy,rSH",
                                 "--transform",
                                 "s,^outside," + scene.canary.path() + "/secret,RSh"});
                        },
                    .expected = tarRefused("Cannot hard link")},
        HostileCase{.name = "fifo",
                    .build =
                        [](Scene &scene) {
                            ::mkfifo(QFile::encodeName(scene.skill("pipe")).constData(), 0644);
                            return scene.archive({"top"});
                        },
                    .expected = refused(SkillInstallError::unsafeContent("pipe"))},
        HostileCase{.name = "device",
                    .build =
                        [](Scene &scene) {
                            return scene.archive({"-P", "top", "/dev/null", "--transform",
                                                  "s,^/dev/null,top/skills/pdf/dev,"});
                        },
                    .expected = tarRefused("Cannot mknod"),
                    .unprivileged = true},
        HostileCase{.name = "setIdBits",
                    .build =
                        [](Scene &scene) {
                            write(scene.skill("tool"), "#!/bin/sh\n", 06755);
                            makeFolder(scene.skill("shared"), 03777);
                            return scene.archive({"top"});
                        },
                    .unprivileged = true,
                    .check =
                        [](const Scene &scene) {
                            EXPECT_EQ(modeOf(scene.installed("tool")), 0755u);
                            EXPECT_EQ(modeOf(scene.installed("shared")), 0755u);
                        }},
        HostileCase{.name = "readOnlyFolders",
                    .build =
                        [](Scene &scene) {
                            write(scene.skill("docs/guide.md"));
                            for (const char *folder :
                                 {"top/skills/pdf/docs", "top/skills/pdf", "top/skills", "top"})
                                ::chmod(QFile::encodeName(scene.staged(folder)).constData(), 0555);
                            const QString archive = scene.archive({"top"});
                            for (const char *folder :
                                 {"top", "top/skills", "top/skills/pdf", "top/skills/pdf/docs"})
                                ::chmod(QFile::encodeName(scene.staged(folder)).constData(), 0755);
                            return archive;
                        },
                    .unprivileged = true,
                    .check =
                        [](const Scene &scene) {
                            EXPECT_EQ(modeOf(scene.installed()), 0755u);
                            EXPECT_EQ(modeOf(scene.installed("docs")), 0755u);
                        }},
        HostileCase{
            .name = "twoTopFolders",
            .build =
                [](Scene &scene) {
                    makeSkill(scene.staged("second/pdf"));
                    return scene.archive({"top", "second"});
                },
            .expected = refused(SkillInstallError::extractFailed("more than one top folder"))},
        HostileCase{.name = "onlyFiles",
                    .build =
                        [](Scene &scene) {
                            return scene.archive({"-C", "top/skills/pdf", "SKILL.md"});
                        },
                    .expected = refused(SkillInstallError::extractFailed("empty archive"))},
        HostileCase{.name = "notGzip",
                    .build =
                        [](Scene &scene) {
                            write(scene.staged("junk.tgz"), "not an archive at all");
                            return scene.staged("junk.tgz");
                        },
                    .expected = tarRefused("not in gzip format")},
        HostileCase{.name = "bomb",
                    .build =
                        [](Scene &scene) {
                            write(scene.skill("zeros"), QByteArray(8 << 20, '\0'));
                            return scene.archive({"top"});
                        },
                    .limits = {.maxBytes = 1 << 20},
                    .expected = refused(SkillInstallError::extractFailed("archive too large"))},
        HostileCase{.name = "oversizedFile",
                    .build =
                        [](Scene &scene) {
                            write(scene.skill("big"), randomBytes(200'000));
                            return scene.archive({"top"});
                        },
                    .limits = {.maxFileBytes = 64 << 10},
                    .expected = tarRefused("top/skills/pdf/big")},
        HostileCase{.name = "manyFilesUnderLoweredCaps",
                    .build =
                        [](Scene &scene) {
                            makeManyFiles(scene.skill(), 10'000);
                            return scene.archive({"top"});
                        },
                    .limits = {.maxMembers = 5'000},
                    .expected = refused(SkillInstallError::extractFailed("archive too large"))},
        HostileCase{.name = "manyFiles",
                    .build =
                        [](Scene &scene) {
                            makeManyFiles(scene.skill(), 10'000);
                            return scene.archive({"top"});
                        }},
        HostileCase{.name = "namesWithNewlines",
                    .build =
                        [](Scene &scene) {
                            write(scene.skill("line\nbreak.md"), "a");
                            write(scene.skill("folder\nname/inner.md"), "b");
                            return scene.archive({"top"});
                        },
                    .check =
                        [](const Scene &scene) {
                            EXPECT_EQ(read(scene.installed("folder\nname/inner.md")), "b");
                        }}),
    [](const testing::TestParamInfo<HostileCase> &info) { return info.param.name; });

} // namespace

/*
 * Feeds hostile archives to SkillInstaller::installTarball and checks one rule: nothing outside
 * the home and the installer's own work folders is written, read or deleted. Each case builds its
 * archive in a fresh Scene, either by running tar on staged files or from raw tar bytes made by
 * the TestArchives helpers. It then installs skills/pdf under the case's ExtractLimits, optionally
 * as an unprivileged user or under a lowered process limit. The test compares the canary and temp
 * folders before and after, searches the home for the canary's secret, and on success compares the
 * installed copy with the staged skill.
 */
#include "ProcessLimit.h"
#include "SkillTrees.h"
#include "TestArchives.h"
#include "Unprivileged.h"
#include "skills/SkillInstallError.h"
#include "skills/SkillInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <archive.h>
#include <optional>
#include <sys/stat.h>

using namespace SkillTrees;
using namespace TestArchives;

namespace {

// Bytes planted in the canary. Finding them anywhere in the home means content came from outside
// the archive.
const QByteArray secret = "canary-secret-bytes";

// A home to install into, a stage to build archives from, and a canary folder beside
// them that nothing may write to, read from or delete.
struct Scene
{
    Scene()
    {
        // The canary holds the secret both as a plain file and inside a skill named pdf, so a copy
        // of either shows up in the home.
        write(canary.path() + "/secret", secret);
        makeSkill(canary.path() + "/pdf", secret);
        makeSkill(stage.path() + "/top/skills/pdf");
    }

    QString staged(const QString &relative) const { return stage.path() + u'/' + relative; }
    // A path inside the staged skill top/skills/pdf.
    QString skill(const QString &relative = QString()) const
    {
        return staged("top/skills/pdf/") + relative;
    }
    QString archive(const QStringList &arguments) const { return tarball(stage.path(), arguments); }
    // A path inside the home's copy of the skill named pdf.
    QString installed(const QString &relative = QString()) const
    {
        return home.path() + "/.agents/skills/pdf/" + relative;
    }

    QTemporaryDir home;
    QTemporaryDir stage;
    QTemporaryDir canary;
    // One tool, whose skills folder is not the canonical one.
    SkillInstaller installer{home.path(), AgentTable{.tools = {tool("one", ".one/skills")}}};
};

struct Outcome
{
    std::optional<SkillInstallError> error;
    QString errorPart; // for libarchive's own words: extractFailed whose text holds this
};

Outcome installed()
{
    return {};
}

Outcome refused(const SkillInstallError &error)
{
    return {.error = error};
}

// Matches any extractFailed error whose text contains part. The empty detail given here is never
// compared.
Outcome unpackRefused(const QString &part)
{
    return {.error = SkillInstallError::extractFailed(QString()), .errorPart = part};
}

// If no error is expected, any error fails the case. Without errorPart, the error must equal the
// expected one in full. With it, only the kind and the text piece are checked.
void expectOutcome(const Outcome &expected, const std::optional<SkillInstallError> &actual)
{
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

// Random bytes do not compress, so a 200,000-byte member stays that large inside the gzip as well.
QByteArray randomBytes(qsizetype size)
{
    QFile source("/dev/urandom");
    source.open(QIODevice::ReadOnly);
    return source.read(size);
}

// The permission and special bits of the path itself, not of a link's target.
mode_t modeOf(const QString &path)
{
    struct stat status
    {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// Spreads count files over folders of 100 each. For example, index 250 goes to many/2/f250.
void makeManyFiles(const QString &folder, int count)
{
    for (int index = 0; index < count; ++index)
        write(folder + QStringLiteral("/many/%1/f%2").arg(index / 100).arg(index));
}

QByteArray octalSize(qsizetype size)
{
    // The 11 octal digits of a tar size field: 512 gives 00000001000.
    return QByteArray::number(size, 8).rightJustified(11, '0');
}

// The skill, 60 members more inside it, and the end: the members a lowered cap of 50 refuses
// once a reader counts them.
QByteArray crowdedStream()
{
    return tarMembers(skillMembers() + manyMembers("top/skills/pdf/m", 60)) + tarEnd();
}

// A header whose size field GNU tar reads as one block, then a block that is a header of its
// own covering 60 members inside the skill. A reader that takes the first header unpacks the
// members; one that does not takes them for data. Either way, the same reader counts them.
QByteArray sizeFieldSmuggling(const QByteArray &sizeField)
{
    // The 60 members that only some readers see as members, made into one block of data.
    const QByteArray hidden = tarMembers(manyMembers("top/skills/pdf/m", 60));
    return tarMember("top/", "", '5') + tarHeader("top/h", sizeField) +
           tarHeader("top/cover", octalSize(hidden.size())) + hidden + tarMembers(skillMembers()) +
           tarEnd();
}

// A pax header over 1 MiB whose last record gives the next member the size 0, so that the
// 60 members after it are members only to a reader that reads it to the end.
QByteArray oversizedPaxHeader()
{
    // A comment of 1100 KiB puts the final size record more than 1 MiB into the header.
    const QByteArray records =
        paxRecord("comment", QByteArray(1100 << 10, 'x')) + paxRecord("size", "0");
    const QByteArray hidden = tarMembers(manyMembers("top/skills/pdf/m", 60));
    return tarMember("top/pax", records, 'x') + tarHeader("top/cover", octalSize(hidden.size())) +
           hidden + tarMembers(skillMembers()) + tarEnd();
}

QByteArray withBrokenChecksum(QByteArray gzip)
{
    // A gzip stream ends with a 4-byte CRC and a 4-byte length, so size-8 is the CRC's first byte.
    // Flipping it breaks the checksum, which is only checked after every member has been read.
    gzip[gzip.size() - 8] = char(gzip[gzip.size() - 8] ^ 0xff);
    return gzip;
}

QByteArray sparseSkill(qint64 realSize)
{
    // One stored byte, with a stated real size of realSize.
    return paxStream(
        skillMembers() +
        QList<Member>{{.path = "top/skills/pdf/big", .content = "x", .sparseSize = realSize}});
}

QList<Member> hardLinksTo(const QByteArray &target, int count)
{
    QList<Member> links;
    // Makes links link1 to linkN inside the skill, each a hard link to target.
    for (int index = 1; index <= count; ++index)
        links.append(
            {.path = "top/skills/pdf/link" + QByteArray::number(index), .hardLinkTo = target});
    return links;
}

QByteArray deepSkill(int depth)
{
    QByteArray path = "top/skills/pdf/";
    for (int level = 0; level < depth; ++level)
        path += "d/";
    // A file with depth folders named d above it below the skill. A depth of 1500 gives 1500
    // nested folders.
    return paxStream(skillMembers() + QList<Member>{{.path = path + "f", .content = "x"}});
}

// A tar stream of tests/skills/data/, gzipped into the stage.
QString storedArchive(const Scene &scene, const QString &name)
{
    QFile stream(QStringLiteral(SKILLS_TEST_DATA "/") + name);
    // A missing data file fails the test here instead of producing an empty archive.
    EXPECT_TRUE(stream.open(QIODevice::ReadOnly)) << name.toStdString();
    return save(scene.staged(name + ".gz"), gzipped(stream.readAll()));
}

struct HostileCase
{
    const char *name;
    // Plants the case in the scene's stage and builds the archive.
    std::function<QString(Scene &)> build;
    // The skill's path below the archive's top folder.
    QString path = "skills/pdf";
    ExtractLimits limits = {};
    Outcome expected = installed();
    // Runs the whole case, including the making of the scene, inside runUnprivileged.
    bool unprivileged = false;
    std::optional<ProcessLimit> processLimit = {}; // lowered while it installs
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
        // The scene is made inside run, so an unprivileged case also builds its folders
        // unprivileged.
        Scene scene;
        const QString archive = entry.build(scene);
        // Snapshots taken before the install, to compare with afterwards.
        const QStringList canaryBefore = listing(scene.canary.path());
        const QStringList tempBefore =
            QDir(QDir::tempPath())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        std::optional<SkillInstallError> error;
        std::optional<ScopedProcessLimit> lowered;
        // The limit is lowered only around installTarball and is restored before the checks, which
        // open and read files themselves.
        if (entry.processLimit)
            lowered.emplace(*entry.processLimit);
        try {
            scene.installer.installTarball(
                SkillSource{.owner = "acme", .repo = "tools", .path = entry.path, .name = "pdf"},
                archive, scene.installer.table().tools, QDateTime::currentDateTimeUtc(),
                entry.limits);
        } catch (const SkillInstallError &thrown) {
            error = thrown;
        }
        lowered.reset();

        expectOutcome(entry.expected, error);
        EXPECT_EQ(listing(scene.canary.path()), canaryBefore);
        EXPECT_EQ(read(scene.canary.path() + "/secret"), secret);
        // The secret anywhere in the home means a file was copied from, or through, the canary.
        EXPECT_FALSE(anyFileHolds(scene.home.path(), secret));
        // Every entry of the temp folder is compared, so the installer must remove whatever it
        // made there, even when it fails.
        EXPECT_EQ(QDir(QDir::tempPath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  tempBefore);
        EXPECT_TRUE(workFolders().isEmpty());
        if (error) {
            // A refusal leaves no partial skill behind.
            EXPECT_FALSE(QFileInfo::exists(scene.installed())) << "installed despite the refusal";
            return;
        }
        // A successful install is a full copy, with the same listing as the staged skill.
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
        HostileCase{.name = "leadingSlash",
                    .build =
                        [](Scene &scene) {
                            write(scene.staged("planted"), "planted");
                            // -P keeps the absolute name the transform gives to planted, so the
                            // archive holds a member under the canary's absolute path.
                            return scene.archive(
                                {"-P", "top", "planted", "--transform",
                                 "s,^planted," + scene.canary.path() + "/planted,"});
                        },
                    .expected = unpackRefused("Path is absolute")},
        HostileCase{.name = "dotDot",
                    .build =
                        [](Scene &scene) {
                            write(scene.staged("planted"), "planted");
                            // A member named top/../../planted, which would climb out of the
                            // unpack folder.
                            return scene.archive({"-P", "top", "planted", "--transform",
                                                  "s,^planted,top/../../planted,"});
                        },
                    .expected = unpackRefused("Path contains '..'")},
        HostileCase{.name = "absoluteLinkAsPathComponent",
                    .build =
                        [](Scene &scene) {
                            // The symlink is archived as it is. The requested skill path
                            // escape/pdf runs through it and is refused by that path.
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
                            // tar stores top/escape as a symlink to the canary, and then the
                            // renamed through folder as top/escape with a file below it.
                            return scene.archive(
                                {"top", "through", "--transform", "s,^through,top/escape,"});
                        },
                    // The folder member replaces the link before anything goes below it.
                    .expected = installed()},
        HostileCase{.name = "fileThroughALinkMadeBeforeIt",
                    .build =
                        [](Scene &scene) {
                            // A raw stream: a symlink member to the canary, then a file below it.
                            // libarchive's own check refuses the file.
                            const QByteArray stream = paxStream(
                                skillMembers() +
                                QList<Member>{
                                    {.path = "top/escape", .linkTo = scene.canary.path().toUtf8()},
                                    {.path = "top/escape/planted", .content = "planted"}});
                            return save(scene.staged("through.tgz"), gzipped(stream));
                        },
                    .expected = unpackRefused("Cannot extract through symlink")},
        HostileCase{.name = "linkInTheSkill",
                    .build =
                        [](Scene &scene) {
                            // A symlink inside the skill is refused by its path within the skill.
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
                            // outside is stored first as a regular file and then as the target of
                            // the skill's hard link. The first transform renames only the regular
                            // file to top/decoy; the second renames only hard-link targets to the
                            // canary's absolute secret path.
                            return scene.archive(
                                {"-P", "outside", "top", "--transform", "s,^outside,top/decoy,rSH",
                                 "--transform",
                                 "s,^outside," + scene.canary.path() + "/secret,RSh"});
                        },
                    .expected = unpackRefused("Path is absolute")},
        HostileCase{.name = "fifo",
                    .build =
                        [](Scene &scene) {
                            ::mkfifo(QFile::encodeName(scene.skill("pipe")).constData(), 0644);
                            // The fifo is refused by its full member name.
                            return scene.archive({"top"});
                        },
                    .expected = refused(SkillInstallError::unsafeContent("top/skills/pdf/pipe"))},
        HostileCase{.name = "device",
                    .build =
                        [](Scene &scene) {
                            // With -P and a transform, the character device /dev/null becomes a
                            // member of the skill.
                            return scene.archive({"-P", "top", "/dev/null", "--transform",
                                                  "s,^/dev/null,top/skills/pdf/dev,"});
                        },
                    .expected = refused(SkillInstallError::unsafeContent("top/skills/pdf/dev"))},
        HostileCase{.name = "setIdBits",
                    .build =
                        [](Scene &scene) {
                            // Set-user-id and set-group-id on a script, and set-group-id and
                            // sticky on a 0777 folder.
                            write(scene.skill("tool"), "#!/bin/sh\n", 06755);
                            makeFolder(scene.skill("shared"), 03777);
                            return scene.archive({"top"});
                        },
                    .unprivileged = true,
                    .check =
                        [](const Scene &scene) {
                            // The special bits are dropped, and both end at 0755, even the folder
                            // that was 0777.
                            EXPECT_EQ(modeOf(scene.installed("tool")), 0755u);
                            EXPECT_EQ(modeOf(scene.installed("shared")), 0755u);
                        }},
        HostileCase{.name = "readOnlyFolders",
                    .build =
                        [](Scene &scene) {
                            write(scene.skill("docs/guide.md"));
                            // The folders are archived read-only, from the innermost outward.
                            for (const char *folder :
                                 {"top/skills/pdf/docs", "top/skills/pdf", "top/skills", "top"})
                                ::chmod(QFile::encodeName(scene.staged(folder)).constData(), 0555);
                            const QString archive = scene.archive({"top"});
                            // Made writable again after archiving, so that the stage's cleanup can
                            // delete them.
                            for (const char *folder :
                                 {"top", "top/skills", "top/skills/pdf", "top/skills/pdf/docs"})
                                ::chmod(QFile::encodeName(scene.staged(folder)).constData(), 0755);
                            return archive;
                        },
                    .unprivileged = true,
                    .check =
                        [](const Scene &scene) {
                            // The install still writes into folders archived as 0555, and it
                            // leaves them at 0755.
                            EXPECT_EQ(modeOf(scene.installed()), 0755u);
                            EXPECT_EQ(modeOf(scene.installed("docs")), 0755u);
                        }},
        HostileCase{
            .name = "twoTopFolders",
            .build =
                [](Scene &scene) {
                    // A second top folder is refused even though it also holds a skill.
                    makeSkill(scene.staged("second/pdf"));
                    return scene.archive({"top", "second"});
                },
            .expected = refused(SkillInstallError::extractFailed("more than one top folder"))},
        HostileCase{.name = "onlyFiles",
                    .build =
                        [](Scene &scene) {
                            // -C puts SKILL.md alone at the archive's root, with no top folder.
                            return scene.archive({"-C", "top/skills/pdf", "SKILL.md"});
                        },
                    .expected = refused(SkillInstallError::extractFailed("empty archive"))},
        // Its name would be read with a replacement character and lead nowhere.
        HostileCase{
            .name = "topFolderNameNotUtf8",
            .build =
                [](Scene &scene) {
                    // The byte 0xff is not valid UTF-8.
                    const QByteArray top = "top\xff";
                    return save(scene.staged("latin.tgz"),
                                gzipped(tarMember(top + '/', "", '5') +
                                        tarMember(top + "/skills/pdf/SKILL.md", "skill") +
                                        tarEnd()));
                },
            .path = "skills/pdf",
            .expected = refused(SkillInstallError::extractFailed("top folder name is not UTF-8"))},
        HostileCase{.name = "notGzip",
                    .build =
                        [](Scene &scene) {
                            write(scene.staged("junk.tgz"), "not an archive at all");
                            return scene.staged("junk.tgz");
                        },
                    .expected = unpackRefused("Unrecognized archive format")},
        HostileCase{.name = "bomb",
                    .build =
                        [](Scene &scene) {
                            // 8 MiB of zeros compresses to little but unpacks past the 1 MiB
                            // total.
                            write(scene.skill("zeros"), QByteArray(8 << 20, '\0'));
                            return scene.archive({"top"});
                        },
                    .limits = {.maxBytes = 1 << 20},
                    .expected = refused(SkillInstallError::extractFailed("archive too large"))},
        HostileCase{.name = "oversizedFile",
                    .build =
                        [](Scene &scene) {
                            // Over the 64 KiB per-file limit; it is refused by its full member
                            // name.
                            write(scene.skill("big"), randomBytes(200'000));
                            return scene.archive({"top"});
                        },
                    .limits = {.maxFileBytes = 64 << 10},
                    .expected = refused(ExtractLimits::fileTooLarge("top/skills/pdf/big"))},
        HostileCase{.name = "manyFilesUnderLoweredCaps",
                    .build =
                        [](Scene &scene) {
                            // 10,000 files are over a lowered cap of 5,000 members. The next case
                            // shows that the default caps accept them.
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
                            // Newlines in both a file name and a folder name survive the copy.
                            write(scene.skill("line\nbreak.md"), "a");
                            write(scene.skill("folder\nname/inner.md"), "b");
                            return scene.archive({"top"});
                        },
                    .check =
                        [](const Scene &scene) {
                            EXPECT_EQ(read(scene.installed("folder\nname/inner.md")), "b");
                        }},
        HostileCase{.name = "zippedTarball",
                    .build =
                        [](Scene &scene) {
                            // A zip in place of gzip. It is refused as a format even though its
                            // tar holds more members than the cap of 50, so no member is counted
                            // first.
                            return save(scene.staged("zipped.tgz"),
                                        zipped("repository.tar", crowdedStream()));
                        },
                    .limits = {.maxMembers = 50},
                    .expected = unpackRefused("Unrecognized archive format")},
        HostileCase{
            .name = "uncompressedTar",
            .build = [](Scene &scene) { return save(scene.staged("plain.tgz"), crowdedStream()); },
            .expected =
                refused(SkillInstallError::extractFailed("not a gzip-compressed tar archive"))},
        HostileCase{.name = "gzipTwice",
                    .build =
                        [](Scene &scene) {
                            // Two gzip layers are refused just like an uncompressed tar.
                            return save(scene.staged("twice.tgz"),
                                        compressed(crowdedStream(),
                                                   {ARCHIVE_FILTER_GZIP, ARCHIVE_FILTER_GZIP}));
                        },
                    .expected = refused(
                        SkillInstallError::extractFailed("not a gzip-compressed tar archive"))},
        HostileCase{.name = "bzip2Tarball",
                    .build =
                        [](Scene &scene) {
                            // bzip2 is refused as a format, before the member cap is reached.
                            return save(scene.staged("bzip2.tgz"),
                                        compressed(crowdedStream(), {ARCHIVE_FILTER_BZIP2}));
                        },
                    .expected = unpackRefused("Unrecognized archive format")},
        HostileCase{.name = "oldTarWithoutUstarMagic",
                    .build =
                        [](Scene &scene) {
                            // The members are written without the ustar magic.
                            QByteArray stream;
                            for (const Member &member : skillMembers())
                                stream += tarMember(member.path, member.content, '0', false);
                            return save(scene.staged("v7.tgz"), gzipped(stream + tarEnd()));
                        },
                    .expected = refused(
                        SkillInstallError::extractFailed("not a ustar, pax or GNU tar archive"))},
        HostileCase{.name = "sizeFieldWithLeadingTab",
                    .build =
                        [](Scene &scene) {
                            // With a leading tab, the same reader counts the 60 hidden members,
                            // and the cap of 50 refuses them. With a leading line feed, in the
                            // next case, the install goes through.
                            return save(scene.staged("tab.tgz"),
                                        gzipped(sizeFieldSmuggling("\t0000001000")));
                        },
                    .limits = {.maxMembers = 50},
                    .expected = refused(ExtractLimits::tooLarge())},
        HostileCase{.name = "sizeFieldWithLeadingLineFeed",
                    .build =
                        [](Scene &scene) {
                            return save(scene.staged("feed.tgz"),
                                        gzipped(sizeFieldSmuggling("\n0000001000")));
                        },
                    .limits = {.maxMembers = 50}},
        HostileCase{.name = "sizeFieldWithTrailingTab",
                    .build =
                        [](Scene &scene) {
                            // A trailing tab gets the cap's refusal, and the base64 field in the
                            // next case installs.
                            return save(scene.staged("trailing.tgz"),
                                        gzipped(sizeFieldSmuggling("00000001000\t")));
                        },
                    .limits = {.maxMembers = 50},
                    .expected = refused(ExtractLimits::tooLarge())},
        HostileCase{.name = "sizeFieldInBase64",
                    .build =
                        [](Scene &scene) {
                            return save(scene.staged("base64.tgz"),
                                        gzipped(sizeFieldSmuggling("+AAAAAAAAAIA")));
                        },
                    .limits = {.maxMembers = 50}},
        HostileCase{.name = "paxHeaderOverOneMebibyte",
                    .build =
                        [](Scene &scene) {
                            // libarchive refuses the pax header itself, with a message containing
                            // "too large".
                            return save(scene.staged("pax.tgz"), gzipped(oversizedPaxHeader()));
                        },
                    .limits = {.maxMembers = 50},
                    .expected = unpackRefused("too large")},
        HostileCase{.name = "gzipChecksumBrokenAfterTheMembers",
                    .build =
                        [](Scene &scene) {
                            // The checksum fails only at the end, but the member cap has already
                            // refused the 60 members before then.
                            return save(scene.staged("checksum.tgz"),
                                        withBrokenChecksum(gzipped(crowdedStream())));
                        },
                    .limits = {.maxMembers = 50},
                    .expected = refused(ExtractLimits::tooLarge())},
        HostileCase{.name = "sparseFileOverTheByteLimit",
                    .build =
                        [](Scene &scene) {
                            // One stored byte with a stated size of 8 MiB counts against the 1 MiB
                            // total. The next case counts it against the per-file limit instead.
                            return save(scene.staged("sparse.tgz"), gzipped(sparseSkill(8 << 20)));
                        },
                    .limits = {.maxBytes = 1 << 20},
                    .expected = refused(ExtractLimits::tooLarge())},
        HostileCase{.name = "sparseFileOverTheFileLimit",
                    .build =
                        [](Scene &scene) {
                            return save(scene.staged("sparse.tgz"), gzipped(sparseSkill(8 << 20)));
                        },
                    .limits = {.maxFileBytes = 1 << 20},
                    .expected = refused(ExtractLimits::fileTooLarge("top/skills/pdf/big"))},
        HostileCase{.name = "hardLinksToOneSparseFile",
                    .build =
                        [](Scene &scene) {
                            // A 1 MiB sparse file and nine hard links to it, under a 4 MiB total.
                            // The install refuses link1, the first link, by its name.
                            const QByteArray stream =
                                paxStream(skillMembers() +
                                          QList<Member>{{.path = "top/skills/pdf/big",
                                                         .content = "x",
                                                         .sparseSize = 1 << 20}} +
                                          hardLinksTo("top/skills/pdf/big", 9));
                            return save(scene.staged("links.tgz"), gzipped(stream));
                        },
                    .limits = {.maxBytes = 4 << 20},
                    .expected = refused(SkillInstallError::unsafeContent("link1"))},
        HostileCase{.name = "foldersFifteenHundredDeep",
                    .build =
                        [](Scene &scene) {
                            // With at most 128 open files, the refusal must still be the depth
                            // limit's.
                            return save(scene.staged("deep.tgz"), gzipped(deepSkill(1500)));
                        },
                    .expected = refused(ExtractLimits().tooDeep()),
                    .processLimit = ProcessLimit{RLIMIT_NOFILE, 128}},
        HostileCase{.name = "fileCutShortByAFailedWrite",
                    .build =
                        [](Scene &scene) {
                            // An RLIMIT_FSIZE of 64 KiB makes the write of the 200,000-byte file
                            // fail partway. The short file must become an error that names the
                            // member.
                            const QByteArray stream = paxStream(
                                skillMembers() + QList<Member>{{.path = "top/skills/pdf/big",
                                                                .content = randomBytes(200'000)}});
                            return save(scene.staged("short.tgz"), gzipped(stream));
                        },
                    .expected = unpackRefused("top/skills/pdf/big: Write failed"),
                    .processLimit = ProcessLimit{RLIMIT_FSIZE, 64 << 10}},
        // A sparse member whose real size is negative, then five sparse files of 256 KiB: the
        // negative size must not make room for them under a 1 MiB limit.
        HostileCase{
            .name = "sparseFileOfNegativeSizeInAGnuHeader",
            .build =
                [](Scene &scene) { return storedArchive(scene, "negative-size-gnu-sparse.tar"); },
            .limits = {.maxBytes = 1 << 20},
            .expected = unpackRefused("top/skills/pdf/negative: negative size")},
        HostileCase{
            .name = "sparseFileOfNegativeSizeInAPaxRecord",
            .build =
                [](Scene &scene) { return storedArchive(scene, "negative-size-pax-sparse.tar"); },
            .limits = {.maxBytes = 1 << 20},
            .expected = unpackRefused("top/skills/pdf/negative: negative size")}),
    [](const testing::TestParamInfo<HostileCase> &info) { return info.param.name; });

} // namespace

#include "SkillTrees.h"
#include "TestArchives.h"
#include "skills/SkillInstallError.h"
#include "skills/SkillInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace SkillTrees;
using namespace TestArchives;

namespace {

constexpr qint64 mebibyte = 1 << 20;

Member skillFile(const QByteArray &folder)
{
    return {.path = folder + "/SKILL.md", .content = "---\nname: s\ndescription: A skill\n---\n"};
}

// A file of one byte and then a hole up to its size.
Member sparseFile(const QByteArray &path, qint64 size)
{
    return {.path = path, .content = "x", .sparseSize = size};
}

Member hardLink(const QByteArray &path, const QByteArray &target)
{
    return {.path = path, .hardLinkTo = target};
}

// Skills a..d, each holding the same four sparse files of 1 MiB: a by their first names,
// the others by hard links.
QList<Member> sparseFilesLinkedIntoFourSkills()
{
    QList<Member> members;
    for (const QByteArray skill : {"a", "b", "c", "d"}) {
        members.append(skillFile("top/" + skill));
        for (const QByteArray file : {"1", "2", "3", "4"}) {
            const QByteArray path = "top/" + skill + "/big" + file;
            members.append(skill == "a" ? sparseFile(path, mebibyte)
                                        : hardLink(path, "top/a/big" + file));
        }
    }
    return members;
}

struct InstallsCase
{
    const char *name;
    QList<Member> members;
    QStringList skills; // their paths in the repository, installed in this order
    ExtractLimits limits;
    qsizetype installedBefore;                // skills installed before the refusal, or all
    std::optional<SkillInstallError> refusal; // of the skill after those
};

void PrintTo(const InstallsCase &shown, std::ostream *out)
{
    *out << shown.name;
}

QString skillName(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("repo") : QFileInfo(path).fileName();
}

// The bytes a file takes on disk, holes left out.
qint64 allocatedBytes(const QString &path)
{
    struct stat status
    {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return qint64(status.st_blocks) * 512;
}

class ArchiveInstalls : public testing::TestWithParam<InstallsCase>
{
protected:
    QTemporaryDir home;
    QTemporaryDir stage;
    SkillInstaller installer{home.path(), AgentTable{.tools = {tool("one", ".one/skills")}}};
};

// One unpacked archive, several skills installed from it: the copies of all of them share
// the archive's budget, and a sparse file keeps its holes wherever it is copied.
TEST_P(ArchiveInstalls, CopiesOfEverySkillShareTheArchivesBudget)
{
    const InstallsCase &entry = GetParam();
    const QString archive = save(stage.path() + "/repo.tgz", gzipped(paxStream(entry.members)));
    const SkillInstaller::Extracted extracted = SkillInstaller::extract(archive, entry.limits);
    qsizetype installed = 0;
    std::optional<SkillInstallError> refusal;
    for (const QString &path : entry.skills) {
        try {
            installer.install(
                SkillSource{
                    .owner = "acme", .repo = "tools", .path = path, .name = skillName(path)},
                extracted, installer.table().tools, QDateTime::currentDateTimeUtc());
            ++installed;
        } catch (const SkillInstallError &error) {
            refusal = error;
            break;
        }
    }
    extracted.remove();

    EXPECT_EQ(installed, entry.installedBefore);
    EXPECT_EQ(refusal, entry.refusal) << (refusal ? refusal->what() : "installed");
    for (qsizetype at = 0; at < installed; ++at) {
        const QString folder = home.path() + "/.agents/skills/" + skillName(entry.skills[at]);
        for (const QString &file : listing(folder)) {
            if (!file.endsWith(u'/'))
                EXPECT_LE(allocatedBytes(folder + u'/' + file), 64 << 10) << file.toStdString();
        }
    }
    if (installed < entry.skills.size()) {
        const QString refused = skillName(entry.skills[installed]);
        EXPECT_FALSE(QFileInfo::exists(home.path() + "/.agents/skills/" + refused));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveInstalls,
    testing::Values(
        // Unpacked, the links cost nothing; each skill's copy costs the files' full size.
        InstallsCase{.name = "sparseFilesHardLinkedIntoFourSkills",
                     .members = sparseFilesLinkedIntoFourSkills(),
                     .skills = {"a", "b", "c", "d"},
                     .limits = {.maxBytes = 5 * mebibyte},
                     .installedBefore = 1,
                     .refusal = ExtractLimits::tooLarge()},
        // The root skill's copy holds the inner skill, which is then copied once more.
        InstallsCase{.name = "innerSkillCopiedAgainAfterTheRoot",
                     .members = {skillFile("top"), skillFile("top/skills/pdf"),
                                 sparseFile("top/skills/pdf/big", mebibyte)},
                     .skills = {"", "skills/pdf"},
                     .limits = {.maxBytes = 3 * mebibyte / 2},
                     .installedBefore = 1,
                     .refusal = ExtractLimits::tooLarge()},
        InstallsCase{.name = "skillsThatTogetherFitTheBudget",
                     .members = {skillFile("top/a"), sparseFile("top/a/big", mebibyte),
                                 skillFile("top/b"), hardLink("top/b/big", "top/a/big")},
                     .skills = {"a", "b"},
                     .limits = {.maxBytes = 5 * mebibyte / 2},
                     .installedBefore = 2}),
    [](const testing::TestParamInfo<InstallsCase> &info) { return info.param.name; });

// A name of `pieces` folders of 150 letters below the skill, each piece of its own letter.
QByteArray longName(int pieces, const QByteArray &last)
{
    QByteArray name = "top/skills/pdf/";
    for (int piece = 0; piece < pieces; ++piece)
        name += QByteArray(150, char('a' + piece)) + '/';
    return name + last;
}

struct LongNameCase
{
    const char *name;
    QByteArray member; // the long name the error is about
    QByteArray stream; // the tar stream, ended
    SkillInstallError::Case refusal;
    ExtractLimits limits = {};
};

void PrintTo(const LongNameCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class LongMemberNames : public testing::TestWithParam<LongNameCase>
{
protected:
    QTemporaryDir stage;
};

TEST_P(LongMemberNames, TheErrorNamesTheMemberOnceInAtMostTwoHundredCharacters)
{
    const LongNameCase &entry = GetParam();
    const QString archive = save(stage.path() + "/repo.tgz", gzipped(entry.stream));
    try {
        SkillInstaller::extract(archive, entry.limits).remove();
        FAIL() << "unpacked";
    } catch (const SkillInstallError &error) {
        const QString member = QFile::decodeName(entry.member);
        EXPECT_EQ(error.kind(), entry.refusal) << error.what();
        EXPECT_LE(error.text().size(), ExtractLimits::shownCharacters) << error.what();
        EXPECT_EQ(error.text().count(member.first(60)), 1) << "named once: " << error.what();
        // Still named: its start and its end are shown.
        EXPECT_TRUE(error.text().contains(member.first(60))) << error.what();
        EXPECT_TRUE(error.text().contains(member.last(60))) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongMemberNames,
    testing::Values(
        LongNameCase{.name = "pipe",
                     .member = longName(3, "pipe"),
                     .stream = tarMembers(skillMembers()) +
                               tarMember("top/pax", paxRecord("path", longName(3, "pipe")), 'x') +
                               tarMember("pipe", "", '6') + tarEnd(),
                     .refusal = SkillInstallError::Case::UnsafeContent},
        LongNameCase{
            .name = "sparseFileOverTheFileLimit",
            .member = longName(3, "big"),
            .stream = paxStream(skillMembers() +
                                QList<Member>{sparseFile(longName(3, "big"), 8 * mebibyte)}),
            .refusal = SkillInstallError::Case::ExtractFailed,
            .limits = {.maxFileBytes = mebibyte}},
        // The error is about the folder the file system cannot make.
        LongNameCase{
            .name = "folderNameTooLongForTheFileSystem",
            .member = longName(1, QByteArray(300, 'z')),
            .stream = paxStream(skillMembers() +
                                QList<Member>{{.path = longName(1, QByteArray(300, 'z') + "/f"),
                                               .content = "x"}}),
            .refusal = SkillInstallError::Case::ExtractFailed},
        LongNameCase{
            .name = "fileThroughALink",
            .member = "top/escape/" + longName(2, "planted"),
            .stream = paxStream(skillMembers() +
                                QList<Member>{{.path = "top/escape", .linkTo = "../.."},
                                              {.path = "top/escape/" + longName(2, "planted"),
                                               .content = "planted"}}),
            .refusal = SkillInstallError::Case::ExtractFailed}),
    [](const testing::TestParamInfo<LongNameCase> &info) { return info.param.name; });

} // namespace

/*
 * Tests how front matter is read and how the installer lists and removes installed skills.
 * FrontMatter::parse gets a table of texts paired with the key map expected from the top block.
 * FrontMatter::read gets files that probe its byte cap, cut or invalid UTF-8, pipes, folders and
 * absent paths. The Inventory fixture builds a home whose .agents/skills folder holds the
 * canonical copies, with tool folders linking into it, and checks inventory(), installedSkills()
 * and uninstall() against that tree.
 */
#include "ProcessLimit.h"
#include "SkillTrees.h"
#include "Unprivileged.h"
#include "skills/FrontMatter.h"
#include "skills/PlainTree.h"
#include "skills/SkillInstallError.h"
#include "skills/SkillInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace SkillTrees;

namespace {

using Values = QMap<QString, QString>;

// The name also becomes the gtest case name through the lambda that closes the instantiation.
struct FrontMatterCase
{
    const char *name;
    const char *text;
    Values expected;
};

// gtest finds PrintTo by argument-dependent lookup when it prints a failing parameter, so only the
// short name is shown instead of the raw text.
void PrintTo(const FrontMatterCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class FrontMatterParsing : public testing::TestWithParam<FrontMatterCase>
{};

TEST_P(FrontMatterParsing, ReadsTheKeysOfTheTopBlock)
{
    EXPECT_EQ(FrontMatter::parse(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// The expected maps set these rules. A folded or literal block is joined by single spaces, drops
// blank lines and may run to the end of the text. An empty block or empty quoted value sets no
// key. Indented keys outside a block are skipped, and a repeated key keeps its last value. Only
// the first colon splits, and the closing line may carry spaces. The block counts only when its
// opening is the very first line.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrontMatterParsing,
    testing::Values(
        FrontMatterCase{"plain",
                        "---\nname: pdf\ndescription: Fill forms\n---\nBody: x\n",
                        {{"name", "pdf"}, {"description", "Fill forms"}}},
        FrontMatterCase{"doubleQuotes",
                        "---\ndescription: \"Fill forms\"\n---\n",
                        {{"description", "Fill forms"}}},
        FrontMatterCase{"singleQuotes",
                        "---\ndescription: 'Fill forms'\n---\n",
                        {{"description", "Fill forms"}}},
        FrontMatterCase{"folded",
                        "---\ndescription: >\n  Fill PDF\n\n  forms fast\nname: x\n---\n",
                        {{"description", "Fill PDF forms fast"}, {"name", "x"}}},
        FrontMatterCase{"literalJoinedBySpaces",
                        "---\ndescription: |-\n\tone\n\ttwo\n---\n",
                        {{"description", "one two"}}},
        FrontMatterCase{
            "blockClosedByTheEnd", "---\ndescription: >+\n  one\n", {{"description", "one"}}},
        FrontMatterCase{
            "emptyBlockSetsNothing", "---\ndescription: >\nname: x\n---\n", {{"name", "x"}}},
        FrontMatterCase{"nestedKeyOutsideABlock", "---\nmeta:\n  description: nested\n---\n", {}},
        FrontMatterCase{"laterKeyReplaces",
                        "---\ndescription: one\ndescription: two\n---\n",
                        {{"description", "two"}}},
        FrontMatterCase{"emptyValueSetsNothing", "---\ndescription: \"\"\n---\n", {}},
        FrontMatterCase{"colonInValue", "---\ndescription: a: b\n---\n", {{"description", "a: b"}}},
        FrontMatterCase{"endsAfterTheClosingLine", "---\na: 1\n  ---  \nb: 2\n", {{"a", "1"}}},
        FrontMatterCase{"notAtTheTop", "\n---\ndescription: x\n---\n", {}},
        FrontMatterCase{"crlfIsOneLine", "---\r\ndescription: x\r\n---\r\n", {}},
        FrontMatterCase{"onlyTheOpening", "---", {}}),
    [](const testing::TestParamInfo<FrontMatterCase> &info) { return info.param.name; });

TEST(FrontMatterFile, ReadsOnlyTheStartOfRegularFilesInUtf8)
{
    QTemporaryDir folder;
    const QByteArray top = "---\ndescription: Big\n---\n";
    // Top plus filler ends two bytes before maxReadBytes, so the first two bytes of the three-byte
    // character fall inside the read and the third starts exactly at the limit.
    const QByteArray filler(FrontMatter::maxReadBytes - top.size() - 2, 'x');
    // The large file puts a lone lead byte after 2 MiB of filler, so getting the key back shows
    // bytes past the cap are never decoded. An invalid byte, or a sequence cut short by the file's
    // own end, yields an empty map.
    const struct
    {
        const char *name;
        QByteArray bytes;
        Values expected;
    } files[] = {
        {"large", top + QByteArray(2 << 20, 'x') + "\xC3", {{"description", "Big"}}},
        // The limit falls inside a euro sign.
        {"cutAtTheLimit", top + filler + "\xE2\x82\xAC", {{"description", "Big"}}},
        // A file that ends at the limit is not cut there: its last character is cut short.
        {"lastCharacterCutAtTheLimit", top + filler + "\xE2\x82", {}},
        {"invalid", "---\ndescription: \xFF\n---\n", {}},
        {"lastCharacterCut", "---\nname: x\n---\n\xE2\x82", {}},
    };
    for (const auto &[name, bytes, expected] : files) {
        const QString path = folder.filePath(QString::fromUtf8(name) + ".md");
        write(path, bytes);
        EXPECT_EQ(FrontMatter::read(path), expected) << name;
    }
    // Opening a FIFO with no writer can block, so this line returns only if read avoids such an
    // open; a folder and a missing path also give an empty map.
    const QString pipe = folder.path() + "/pipe.md";
    ::mkfifo(QFile::encodeName(pipe).constData(), 0644);
    EXPECT_EQ(FrontMatter::read(pipe), Values());
    EXPECT_EQ(FrontMatter::read(folder.path()), Values());
    EXPECT_EQ(FrontMatter::read(folder.path() + "/absent.md"), Values());
}

class Inventory : public SkillsFixture
{
protected:
    QString canonical(const QString &relative = QString()) const
    {
        return homePath(".agents/skills/") + relative;
    }
    // The target is relative to the link's own folder. From <home>/<tool>/skills/<name>, the ../..
    // steps climb to <home>.
    void linkTool(const QString &toolFolder, const QString &name) const
    {
        link("../../.agents/skills/" + name, homePath(toolFolder + "/skills/" + name));
    }
};

// Tool one is detected, two is not, and shared reads the canonical folder.
TEST_F(Inventory, ListsFoldersWithTheirOriginToolsAndTimes)
{
    // Tool two now needs a .two-app folder that is never made, so its link to plain below does not
    // count.
    AgentTable partlyInstalled = table;
    partlyInstalled.tools[1].detect = {".two-app"};
    const SkillInstaller installer(home.path(), partlyInstalled);
    makeFolder(homePath(".one"));
    makeFolder(homePath(".shared"));
    QTemporaryDir elsewhere;
    makeSkill(canonical("pdf"), "'Fill forms'");
    makeSkill(canonical("plain"), "Plain");
    makeSkill(canonical("docs"), "Docs");
    makeSkill(canonical("bare"), "Bare");
    makeSkill(canonical("deep"), "Deep");
    makeSkill(canonical("typeless"), "Typeless");
    makeSkill(canonical("old"), "Old");
    makeSkill(elsewhere.path() + "/linked", "Linked");
    link(elsewhere.path() + "/linked", canonical("linked"));
    // A plain file and a dot folder are left out, while a folder whose SKILL.md has no front
    // matter is listed without a description.
    write(canonical("README"));
    makeSkill(canonical(".hidden"));
    write(canonical("nomatter/SKILL.md"), "no front matter");
    // Only a link into the canonical copy adds tool one. The real plain folder and the dangling
    // docs link leave those skills with the shared tool alone.
    linkTool(".one", "pdf");
    makeSkill(homePath(".one/skills/plain"));
    link("../../nowhere", homePath(".one/skills/docs"));
    linkTool(".two", "plain");
    // A full entry gives owner, repo, the skill path without SKILL.md, and a UTC time. A
    // three-part source gives no owner. Other source types give origin from sourceBaseUrl or
    // source. An entry without sourceType is still split, and 10:00:00.5 at +02:00 becomes
    // 08:00:00.500 UTC. The old entry's time has no fraction and is dropped.
    write(homePath(".agents/.skill-lock.json"), R"({"version":3,"skills":{
        "pdf":{"source":"acme/tools","sourceType":"github","skillPath":"skills/pdf/SKILL.md",
               "updatedAt":"2026-03-01T09:30:00.250Z"},
        "docs":{"sourceType":"well-known","source":"docs.example.com",
                "sourceBaseUrl":"https://docs.example.com/skills","skillPath":"/SKILL.md"},
        "bare":{"sourceType":"local","source":"/home/me/bare"},
        "deep":{"source":"acme/tools/extra"},
        "typeless":{"source":"acme/tools","updatedAt":"2026-03-01T10:00:00.5+02:00"},
        "old":{"source":"acme/old","updatedAt":"2026-03-01T09:30:00Z"}}})");

    const AgentTool one = table.tools[0];
    const AgentTool shared = table.tools[2];
    const QList<InstalledSkill> expected{
        {.name = "bare", .description = "Bare", .tools = {shared}, .origin = "/home/me/bare"},
        {.name = "deep", .description = "Deep", .tools = {shared}},
        {.name = "docs",
         .description = "Docs",
         .tools = {shared},
         .origin = "https://docs.example.com/skills"},
        {.name = "linked", .description = "Linked", .tools = {shared}},
        {.name = "nomatter", .tools = {shared}},
        {.name = "old", .description = "Old", .owner = "acme", .repo = "old", .tools = {shared}},
        {.name = "pdf",
         .description = "Fill forms",
         .owner = "acme",
         .repo = "tools",
         .path = "skills/pdf",
         .tools = {one, shared},
         .updatedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC)},
        {.name = "plain", .description = "Plain", .tools = {shared}},
        {.name = "typeless",
         .description = "Typeless",
         .owner = "acme",
         .repo = "tools",
         .tools = {shared},
         .updatedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 500), Qt::UTC)},
    };
    const QList<InstalledSkill> skills = installer.inventory();
    ASSERT_EQ(skills.size(), expected.size());
    for (qsizetype at = 0; at < skills.size(); ++at)
        EXPECT_EQ(skills[at], expected[at]) << skills[at].name.toStdString();
    EXPECT_EQ(skills[6].source(), "acme/tools");
}

// Code points z U+007A < U+FF21 < U+1F600 give the expected order. UTF-16 units would put the
// emoji's lead surrogate 0xD83D before 0xFF21.
TEST_F(Inventory, FoldersSortByUnicodeScalarValue)
{
    for (const QString &name :
         {QStringLiteral("😀-grin"), QStringLiteral("Ａ-wide"), QStringLiteral("z-plain")})
        makeSkill(canonical(name));
    EXPECT_EQ(installer.installedSkills(),
              (QStringList{"z-plain", QStringLiteral("Ａ-wide"), QStringLiteral("😀-grin")}));
}

// A version 2 lock is not read, yet the folder is still listed; owner and updatedAt stay unset.
TEST_F(Inventory, AnUnreadableLockGivesRecordsWithoutOrigin)
{
    makeSkill(canonical("pdf"));
    write(homePath(".agents/.skill-lock.json"),
          R"({"version":2,"skills":{"pdf":{"source":"a/b"}}})");
    const QList<InstalledSkill> skills = installer.inventory();
    ASSERT_EQ(skills.size(), 1);
    EXPECT_FALSE(skills[0].owner);
    EXPECT_FALSE(skills[0].updatedAt);
}

// The listing returns only if it does not block on the FIFO, and the record then has no
// description.
TEST_F(Inventory, ASkillFileThatIsAPipeDoesNotHangTheListing)
{
    makeFolder(canonical("pdf"));
    ::mkfifo(QFile::encodeName(canonical("pdf/SKILL.md")).constData(), 0644);
    const QList<InstalledSkill> skills = installer.inventory();
    ASSERT_EQ(skills.size(), 1);
    EXPECT_FALSE(skills[0].description);
}

// Uppercase, a space and a parent step are each rejected with invalidName before any removal, so
// pdf survives.
TEST_F(Inventory, UninstallRefusesBadNamesBeforeTouchingAnything)
{
    makeSkill(canonical("pdf"));
    for (const QString name : {"PDF", "p df", "../pdf"}) {
        try {
            installer.uninstall(name, table.tools, now);
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const SkillInstallError &error) {
            EXPECT_EQ(error, SkillInstallError::invalidName(name));
        }
    }
    EXPECT_EQ(installer.installedSkills(), QStringList({"pdf"}));
}

// Links go wherever they point; what they point to, and real folders in the tools'
// folders, stay.
TEST_F(Inventory, UninstallRemovesLinksCopyAndEntryButNothingItDidNotMake)
{
    // csv is installed for no tools. Its canonical copy is then swapped for a link to an unrelated
    // folder, and each tool gets a same-named entry the installer never made.
    QTemporaryDir project;
    write(project.path() + "/keep.txt");
    makeSkill(repoPath("skills/pdf"));
    installer.install(source("skills/pdf"), repo.path(), table.tools, now);
    makeSkill(repoPath("skills/csv"));
    installer.install(source("skills/csv", "csv"), repo.path(), {}, now);
    PlainTree::remove(canonical("csv"));
    link(project.path(), canonical("csv"));
    makeSkill(homePath(".two/skills/csv"), "hand made");
    link(project.path(), homePath(".one/skills/csv"));
    // The lock stores slashes escaped, so the escaped form is replaced. The entry's source then no
    // longer matches the install, yet the entry is still removed.
    write(homePath(".agents/.skill-lock.json"),
          QByteArray(read(homePath(".agents/.skill-lock.json")))
              .replace("acme\\/tools", "someone\\/else"));

    installer.uninstall("pdf", table.tools, now);
    installer.uninstall("csv", table.tools, now);

    EXPECT_TRUE(installer.installedSkills().isEmpty());
    EXPECT_EQ(listing(homePath(".one/skills")), QStringList());
    EXPECT_EQ(listing(homePath(".two/skills")),
              QStringList({"csv/", "csv/SKILL.md", "csv/scripts/", "csv/scripts/run.sh"}));
    EXPECT_EQ(listing(project.path()), QStringList({"keep.txt"}));
    EXPECT_TRUE(installer.readLock()["skills"].toObject().isEmpty());
    EXPECT_EQ(installer.readLock()["version"], 3);
}

// Three hundred nested folders under a 64-descriptor limit, so removal cannot keep one descriptor
// open per level.
TEST_F(Inventory, UninstallRemovesASkillDeeperThanTheOpenFileLimit)
{
    makeSkill(canonical("pdf"));
    write(canonical("pdf/") + QString("d/").repeated(300) + "bottom.md");
    // The limit is lowered only after the tree is built, and its destructor restores the limit
    // when the test ends.
    const ScopedProcessLimit lowered({RLIMIT_NOFILE, 64});
    installer.uninstall("pdf", table.tools, now);
    EXPECT_FALSE(QFileInfo::exists(canonical("pdf")));
}

TEST_F(Inventory, UninstallEmptiesFoldersWithoutWritePermission)
{
    runUnprivileged([this] {
        const QTemporaryDir ownHome;
        const SkillInstaller own(ownHome.path(), table);
        const QString skill = ownHome.path() + "/.agents/skills/pdf";
        makeSkill(skill);
        // Removing entries needs write permission on the folder holding them. With both folders at
        // 0555, uninstall must still empty and remove them.
        for (const char *folder : {"/scripts", ""})
            ::chmod(QFile::encodeName(skill + folder).constData(), 0555);

        own.uninstall("pdf", table.tools, now);

        EXPECT_FALSE(QFileInfo::exists(skill));
    });
}

} // namespace

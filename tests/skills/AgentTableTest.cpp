/*
 * Tests AgentTable: the bundled table's tools and shared folder, JSON decoding that yields either
 * the whole table or the default one, detection of installed tools under a home folder, and the
 * relative link text that points a tool's skills folder at the canonical copy. Tables are built
 * with the tool helper and compared with defaultTable, whose canonical folder is .agents/skills.
 * The link tests make real links in temporary folders and check where they resolve, not only their
 * text.
 */
#include "skills/AgentTable.h"

#include "SkillTrees.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SkillTrees;

namespace {

// A default-constructed table. It is the expected result of every failed decode, and it is the
// table whose canonical folder .agents/skills the link tests climb to.
const AgentTable defaultTable;

TEST(AgentTable, BundledTableKnowsTheToolsAndSharesTheCanonicalFolderWithOne)
{
    const AgentTable table = AgentTable::bundled();
    QStringList ids;
    for (const AgentTool &tool : table.tools)
        ids.append(tool.id);
    // The tools come in the bundled order, and the index checks below rely on it: tools[1] is
    // codex and tools[2] is cursor.
    EXPECT_EQ(ids, QStringList({"claude-code", "codex", "cursor", "gemini-cli", "github-copilot"}));
    EXPECT_EQ(table.canonical, ".agents/skills");
    EXPECT_EQ(table.lock, ".agents/.skill-lock.json");
    // codex's skills folder is the canonical text itself, so it gets no link.
    EXPECT_FALSE(table.needsSymlink(table.tools[1]));
    EXPECT_EQ(table.tools[2].detect, QStringList({".cursor", ".config/Cursor"}));
}

// One JSON text, and whether it must decode to the full expected table in the test below.
struct DecodingCase
{
    const char *name;
    const char *json;
    bool decodes;
};

// Lets gtest show a failing case by its name.
void PrintTo(const DecodingCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class TableDecoding : public testing::TestWithParam<DecodingCase>
{};

TEST_P(TableDecoding, GivesTheWholeTableOrTheDefault)
{
    // A rejected text gives defaultTable as a whole, never a table that keeps the rows that were
    // valid.
    const AgentTable decoded = AgentTable::fromJson(GetParam().json);
    if (!GetParam().decodes) {
        EXPECT_EQ(decoded, defaultTable);
        return;
    }
    // extraKeys is the only case that decodes. Its unknown keys more and icon are dropped without
    // failing the decode.
    const AgentTable expected{.canonical = "shared/skills",
                              .lock = "shared/lock.json",
                              .tools = {tool("ed", ".ed/skills", {".ed", "/opt/ed"})}};
    EXPECT_EQ(decoded, expected);
}

// Each failing case breaks one rule: a row without detect even after a valid row, a non-string in
// detect, a wrong type for canonical or tools, a missing lock, or text that is not JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableDecoding,
    testing::Values(
        DecodingCase{"extraKeys",
                     R"({"canonical":"shared/skills","lock":"shared/lock.json","more":1,
                         "tools":[{"id":"ed","name":"ed","skillsDir":".ed/skills",
                                   "detect":[".ed","/opt/ed"],"icon":"x"}]})",
                     true},
        DecodingCase{"rowWithoutDetect",
                     R"({"canonical":"a","lock":"b","tools":[
                         {"id":"ok","name":"ok","skillsDir":"s","detect":[]},
                         {"id":"ed","name":"ed","skillsDir":".ed/skills"}]})",
                     false},
        DecodingCase{"detectNotStrings",
                     R"({"canonical":"a","lock":"b","tools":[
                         {"id":"ed","name":"ed","skillsDir":"s","detect":[1]}]})",
                     false},
        DecodingCase{"canonicalNotString", R"({"canonical":3,"lock":"b","tools":[]})", false},
        DecodingCase{"toolsNotArray", R"({"canonical":"a","lock":"b","tools":{}})", false},
        DecodingCase{"missingLock", R"({"canonical":"a","tools":[]})", false},
        DecodingCase{"notJson", "canonical: a", false}),
    [](const testing::TestParamInfo<DecodingCase> &info) { return info.param.name; });

TEST(AgentTable, DetectsToolsByAbsoluteAndHomePathsWithoutTildeExpansion)
{
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    makeFolder(home.path() + "/.editor");
    makeFolder(home.path() + "/~/.tilde");
    // A dangling link: .ghost exists as a name, but its target does not, so it does not count as a
    // find.
    link(home.path() + "/.missing-target", home.path() + "/.ghost");
    // Relative entries are looked up below the home and absolute ones as given. ~ is not expanded,
    // so ~/.tilde matches only because a folder literally named ~ exists in the home, and
    // ~/.editor finds nothing. A tool with no entries is never found, and one matching entry among
    // several is enough.
    const AgentTable table{.tools = {
                               tool("relative", "r", {".editor"}),
                               tool("absolute", "a", {elsewhere.path()}),
                               tool("tildeAsFolder", "t", {"~/.tilde"}),
                               tool("tildeNotExpanded", "n", {"~/.editor"}),
                               tool("dangling", "d", {".ghost"}),
                               tool("none", "e", {}),
                               tool("second", "s", {".absent", ".editor", elsewhere.path()}),
                           }};

    QStringList ids;
    for (const AgentTool &found : table.installed(home.path()))
        ids.append(found.id);
    // The found tools keep the table's order.
    EXPECT_EQ(ids, QStringList({"relative", "absolute", "tildeAsFolder", "second"}));
}

TEST(AgentTable, NeedsSymlinkComparesTheText)
{
    EXPECT_FALSE(defaultTable.needsSymlink(tool("x", ".agents/skills")));
    // A trailing slash makes the text differ, so a link is needed even though the folder is the
    // same.
    EXPECT_TRUE(defaultTable.needsSymlink(tool("x", ".agents/skills/")));
    EXPECT_TRUE(defaultTable.needsSymlink(tool("x", ".editor/skills")));
}

TEST(AgentTable, SymlinkTargetClimbsOnePerPieceOfTheSkillsFolder)
{
    // Each non-empty piece of skillsDir adds one ../, and empty pieces from // or a trailing slash
    // add none. For example, .a/b/c has three pieces and gives ../../../.agents/skills/x. An empty
    // skillsDir gives the canonical path with no climb.
    const std::pair<const char *, const char *> cases[] = {
        {".editor/skills", "../../.agents/skills/x"},
        {".a/b/c", "../../../.agents/skills/x"},
        {"a//b/", "../../.agents/skills/x"},
        {"", ".agents/skills/x"},
    };
    for (const auto &[skillsDir, expected] : cases)
        EXPECT_EQ(defaultTable.symlinkTarget(tool("x", skillsDir), "x"), expected) << skillsDir;
}

struct LinkCase
{
    const char *name;
    const char *skillsDir;
    // Links made in the home before the folders: (link path, target relative to `outside`).
    std::vector<std::pair<const char *, const char *>> links;
    // Whether linkTarget must equal the plain symlinkTarget text for this layout.
    bool keepsPlainText;
};

void PrintTo(const LinkCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class LinkTarget : public testing::TestWithParam<LinkCase>
{};

// The link is made where installation makes it and must reach the copy.
TEST_P(LinkTarget, ReachesTheCopyFromTheToolsRealFolder)
{
    QTemporaryDir home;
    QTemporaryDir outside;
    // The links come first so that makeFolder below goes through them. For example, a linked
    // .editor puts the tool's real folder at outside/deep/editor.
    for (const auto &[path, target] : GetParam().links) {
        makeFolder(outside.path() + u'/' + target);
        link(outside.path() + u'/' + target, home.path() + u'/' + path);
    }
    makeFolder(home.path() + "/.agents/skills/pdf");
    const AgentTool editor = tool("ed", GetParam().skillsDir);
    const QString toolFolder = home.path() + u'/' + editor.skillsDir;
    makeFolder(toolFolder);

    const QString text = defaultTable.linkTarget(editor, "pdf", home.path());
    // The file system resolves the link from where it is placed, so a wrong number of ../ shows up
    // as a mismatch of canonical paths.
    link(text, toolFolder + "/pdf");

    EXPECT_FALSE(QDir::isAbsolutePath(text)) << text.toStdString();
    EXPECT_EQ(QFileInfo(toolFolder + "/pdf").canonicalFilePath(),
              QFileInfo(home.path() + "/.agents/skills/pdf").canonicalFilePath())
        << text.toStdString();
    // Where the plain text would resolve wrongly, linkTarget must differ from it. That happens
    // when .editor is a link elsewhere, or when . or .. pieces make the piece count differ from
    // the real depth. A linked .agents still resolves through its link, so the plain text stays.
    EXPECT_EQ(text == defaultTable.symlinkTarget(editor, "pdf"), GetParam().keepsPlainText)
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTarget,
    testing::Values(LinkCase{"plain", ".editor/skills", {}, true},
                    LinkCase{"linkedAgents", ".editor/skills", {{".agents", "agents"}}, true},
                    LinkCase{
                        "linkedToolParent", ".editor/skills", {{".editor", "deep/editor"}}, false},
                    LinkCase{"dotPiece", "./.editor/skills", {}, false},
                    LinkCase{"dotDotPiece", ".editor/../.other/skills", {}, false}),
    [](const testing::TestParamInfo<LinkCase> &info) { return info.param.name; });

} // namespace

/*
 * Pins the exact English texts of the skills screens: install progress and outcome, risk labels,
 * the manager window's summary, tools line and messages, the import offer, and the plain order
 * that names are sorted by. Each test runs a table of inputs against the exact expected string, so
 * any change in wording fails its row. The last test alone installs the interface word catalogue,
 * checks that two texts change wording under it, and then removes it again so other tests still
 * see the untranslated words.
 */
#include "present/InterfaceWords.h"
#include "skills/AgentTool.h"
#include "skills/PlainOrder.h"
#include "ui/skills/model/ImportText.h"
#include "ui/skills/model/InstallText.h"
#include "ui/skills/model/ManagerText.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The repository named in the "Downloading acme/tools…" line.
const SkillRepoRef repo{QStringLiteral("acme"), QStringLiteral("tools")};

AgentTool tool(const QString &id, const QString &name)
{
    return AgentTool{.id = id, .name = name};
}

TEST(InstallTextTest, ProgressLineFollowsThePhase)
{
    using Phase = SkillInstallModel::Phase;
    // An unknown total gives no fraction; sizes use 1000 bytes per kB, so 250000 of 1000000 reads
    // "250.0 kB of 1.0 MB" at 0.25. Installing counts skills done before the current one: 2 of 3
    // gives 1/3, and 1 of 1 gives 0.
    const struct
    {
        Phase phase;
        QString text;
        std::optional<double> fraction;
    } cases[] = {
        {Phase::idle(), "", std::nullopt},
        {Phase::downloading(0, std::nullopt), "Downloading acme/tools…", std::nullopt},
        {Phase::downloading(0, 5000), "Downloading acme/tools…", 0.0},
        {Phase::downloading(1500, std::nullopt), "Downloading… 1.5 kB", std::nullopt},
        {Phase::downloading(250'000, 1'000'000), "Downloading… 250.0 kB of 1.0 MB", 0.25},
        {Phase::unpacking(), "Unpacking…", std::nullopt},
        {Phase::installing(2, 3, "pdf"), "Installing pdf (2 of 3)…", 1.0 / 3},
        {Phase::installing(1, 1, "a"), "Installing a (1 of 1)…", 0.0},
        {Phase::done(), "", std::nullopt},
        {Phase::failed(), "", std::nullopt},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(InstallText::progress(test.phase, repo), test.text);
        // Fractions compare exactly as doubles, so the expected values are written as the same
        // divisions.
        EXPECT_EQ(InstallText::fraction(test.phase), test.fraction) << test.text.toStdString();
    }
}

TEST(InstallTextTest, OutcomeCountsSkillsAndToolsAndNamesSkippedToolsOnce)
{
    // Zero counts still take the plural; skipped tools are deduplicated and sorted, so b, a, b
    // gives "a, b".
    const struct
    {
        int skills;
        int tools;
        QStringList skipped;
        QString text;
    } cases[] = {
        {1, 1, {}, "Installed 1 skill for 1 tool."},
        {3, 2, {}, "Installed 3 skills for 2 tools."},
        {2, 0, {}, "Installed 2 skills for 0 tools."},
        {0, 2, {}, "Installed 0 skills for 2 tools."},
        {2,
         2,
         {"b", "a", "b"},
         "Installed 2 skills for 2 tools. Skipped a, b: a folder with the "
         "same name already exists."},
    };
    for (const auto &test : cases)
        EXPECT_EQ(InstallText::outcome(test.skills, test.tools, test.skipped), test.text);
}

TEST(InstallTextTest, RiskLabelsNameKnownRisksAndShowOthersAsTheyAre)
{
    // Matching is case-sensitive: "Scripts" is not a known risk and is shown as it is.
    const std::pair<QString, QString> cases[] = {
        {"scripts", "runs scripts"}, {"shell", "shell commands"}, {"network", "downloads"},
        {"hooks", "hooks"},          {"telemetry", "telemetry"},  {"Scripts", "Scripts"},
    };
    for (const auto &[risk, label] : cases)
        EXPECT_EQ(InstallText::riskLabel(risk), label);
}

TEST(ManagerTextTest, SummaryJoinsCountUpdatesAndTheLastCheck)
{
    // A fixed "now" keeps relative times stable: 5 minutes earlier reads "5 minutes ago" and one
    // day earlier reads "yesterday".
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    const DisplayCalendar calendar;
    // Parts are joined with " · "; the updates part is left out at zero and the check part is left
    // out when nothing was ever checked.
    const struct
    {
        int skills;
        int updates;
        std::optional<QDateTime> checked;
        QString text;
    } cases[] = {
        {0, 0, std::nullopt, "0 skills installed"},
        {1, 0, std::nullopt, "1 skill installed"},
        {1, 1, std::nullopt, "1 skill installed · 1 update"},
        {4, 2, now.addSecs(-5 * 60), "4 skills installed · 2 updates · checked 5 minutes ago"},
        {0, 0, now.addDays(-1), "0 skills installed · checked yesterday"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ManagerText::summary(test.skills, test.updates, test.checked, now, calendar),
                  test.text);
}

TEST(ManagerTextTest, ToolsLineRanksKnownToolsFirstThenCountsTheRest)
{
    const AgentTool claude = tool("claude-code", "Claude Code");
    const AgentTool cursor = tool("cursor", "Cursor");
    const AgentTool codex = tool("codex", "Codex");
    const AgentTool zed = tool("zed", "Zed");
    const AgentTool aider = tool("aider", "Aider");
    // The ids of known tools rank first in a fixed order, whatever order they arrive in; at most
    // two names are shown and the rest are counted, so five tools read "and 3 more". Unknown tools
    // alone sort by name.
    const struct
    {
        QList<AgentTool> tools;
        QString line;
    } cases[] = {
        {{}, "No tool uses it"},
        {{cursor}, "Cursor"},
        {{cursor, claude}, "Claude Code, Cursor"},
        {{zed, cursor, claude}, "Claude Code, Cursor and 1 more"},
        {{zed, aider}, "Aider, Zed"},
        {{zed, aider, codex, cursor, claude}, "Claude Code, Codex and 3 more"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ManagerText::toolsLine(test.tools), test.line);
}

TEST(ManagerTextTest, UpdateMessageSortsNamesInPlainOrder)
{
    // Uppercase sorts before lowercase, so "Pdf" comes before "pdf"; the failed names are sorted
    // too, and empty lists give an empty string.
    const struct
    {
        QStringList updated;
        QStringList failed;
        QString text;
    } cases[] = {
        {{}, {}, ""},
        {{"review", "Pdf", "pdf"}, {}, "Updated Pdf, pdf, review."},
        {{}, {"b", "a"}, "Could not update a, b. Check your connection and try again."},
        {{"x"}, {"y"}, "Updated x. Could not update y. Check your connection and try again."},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ManagerText::updateMessage(test.updated, test.failed), test.text);
}

TEST(ManagerTextTest, WindowTexts)
{
    // No source means the skill was added by hand; otherwise the source is shown as given.
    EXPECT_EQ(ManagerText::source(std::nullopt), "Added by hand");
    EXPECT_EQ(ManagerText::source(QString("acme/tools")), "acme/tools");
    EXPECT_EQ(ManagerText::updateAll(1), "Update All (1)");
    EXPECT_EQ(ManagerText::uninstallTitle("pdf"), "Uninstall pdf?");
    // With no tools, the parenthesised list is left out.
    EXPECT_EQ(ManagerText::uninstallMessage({}),
              "Removes it from ~/.agents/skills and from every tool that uses it.");
    EXPECT_EQ(ManagerText::uninstallMessage({tool("cursor", "Cursor"), tool("zed", "Zed")}),
              "Removes it from ~/.agents/skills and from every tool that uses it (Cursor, Zed).");
    EXPECT_EQ(ManagerText::removed("pdf"), "Removed pdf from every tool.");
    EXPECT_EQ(ManagerText::removeFailed("pdf", "Permission denied"),
              "Could not remove pdf: Permission denied");
    EXPECT_EQ(ManagerText::moreFor("pdf"), "More for pdf");
}

TEST(PlainOrderTest, ComparesScalarsAfterCompositionAndMindsCase)
{
    // Uppercase letters have lower scalar values, so "B" sorts before "a"; a prefix sorts before
    // the longer string.
    EXPECT_TRUE(PlainOrder::less("B", "a"));
    EXPECT_TRUE(PlainOrder::less("a", "ab"));
    // U+FF21 sorts before U+1F600 by scalar value, though not by UTF-16 code unit.
    EXPECT_TRUE(PlainOrder::less(QString::fromUcs4(U"\uFF21"), QString::fromUcs4(U"\U0001F600")));
    // "e" with a combining acute equals the composed "é".
    const QString decomposed = QString::fromUcs4(U"e\u0301");
    const QString composed = QString::fromUcs4(U"\u00E9");
    // Neither string is less than the other, so the two forms count as equal.
    EXPECT_FALSE(PlainOrder::less(decomposed, composed));
    EXPECT_FALSE(PlainOrder::less(composed, decomposed));
}

// An item with a link as its text; note() below makes the same item with isLink false.
SkillImport::Item link(const QString &text, const QStringList &skills)
{
    return SkillImport::Item{.text = text, .isLink = true, .skills = skills};
}

SkillImport::Item note(const QString &text, const QStringList &skills)
{
    return SkillImport::Item{.text = text, .isLink = false, .skills = skills};
}

TEST(ImportTextTest, SummaryCountsSkillsAndLinkSources)
{
    // Shared ending of every summary.
    const QString tail = ", including ones added with npx skills. Add them to your Skills shelf?";
    // Skills are summed across items (3 + 1 + 1 = 5), sources count only links (2), and the "from
    // N source" part is left out when there are no links.
    const struct
    {
        QList<SkillImport::Item> items;
        QString text;
    } cases[] = {
        {{}, "Quillmoor found 0 skills on this Mac" + tail},
        {{note("Skill: a", {"a"})}, "Quillmoor found 1 skill on this Mac" + tail},
        {{link("https://github.com/a/b", {"a"})},
         "Quillmoor found 1 skill on this Mac from 1 source" + tail},
        {{link("https://github.com/a/b", {"a", "b", "c"}), link("https://x.dev/s", {"d"}),
          note("Skill: e", {"e"})},
         "Quillmoor found 5 skills on this Mac from 2 sources" + tail},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ImportText::summary(test.items), test.text);
}

TEST(ImportTextTest, RowsShowLinksWithoutTheirSchemeAndNotesByTheirSkill)
{
    // An https link loses its scheme while an http link is kept whole; a note shows its skill when
    // it has one and its full text when it has none.
    const struct
    {
        SkillImport::Item item;
        QString label;
        QString count;
    } cases[] = {
        {link("https://github.com/acme/tools", {"a", "b"}), "acme/tools", "2 skills"},
        {link("https://skills.example.com/pack", {"a"}), "skills.example.com/pack", "1 skill"},
        {link("http://example.com/x", {"a"}), "http://example.com/x", "1 skill"},
        {note("Skill: pdf\nReads PDFs", {"pdf"}), "pdf", "1 skill"},
        {note("Skill: odd", {}), "Skill: odd", "0 skills"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(ImportText::rowLabel(test.item), test.label);
        EXPECT_EQ(ImportText::rowCount(test.item), test.count);
    }
}

TEST(ImportTextTest, ButtonCountsItemsAndTheMoreLineCountsThosePastSix)
{
    // Six items fit in the list; past that, the line counts the rest, e.g. 20 items give "and 14
    // more".
    const struct
    {
        int items;
        QString button;
        QString more;
    } cases[] = {
        {1, "Import 1 Item", ""},
        {6, "Import 6 Items", ""},
        {7, "Import 7 Items", "and 1 more"},
        {20, "Import 20 Items", "and 14 more"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(ImportText::importButton(test.items), test.button);
        EXPECT_EQ(ImportText::moreLine(test.items), test.more);
    }
}

TEST(InterfaceWordsTest, SkillsTextsSpeakOfThisComputer)
{
    // The catalogue is removed and deleted at the end so later tests see the default words again.
    QTranslator *catalog = installInterfaceWords(*QCoreApplication::instance());
    ASSERT_NE(catalog, nullptr);
    EXPECT_TRUE(ImportText::summary({}).contains("on this computer"));
    EXPECT_TRUE(ImportText::explanation().startsWith("Nothing is installed or changed on your "
                                                     "computer."));
    QCoreApplication::removeTranslator(catalog);
    delete catalog;
}

} // namespace

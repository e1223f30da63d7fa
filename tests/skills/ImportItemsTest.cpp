#include "skills/SkillImport.h"

#include <gtest/gtest.h>

namespace {

using SkillImport::Item;

InstalledSkill fromGitHub(const QString &name, const QString &owner, const QString &repo)
{
    return InstalledSkill{.name = name, .owner = owner, .repo = repo};
}

InstalledSkill fromOrigin(const QString &name, const QString &origin)
{
    return InstalledSkill{.name = name, .origin = origin};
}

InstalledSkill unrecorded(const QString &name, std::optional<QString> description = {})
{
    return InstalledSkill{.name = name, .description = description};
}

struct ImportCase
{
    const char *name;
    QList<InstalledSkill> skills;
    QList<Item> expected;
};

void PrintTo(const ImportCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class ImportItems : public testing::TestWithParam<ImportCase>
{};

TEST_P(ImportItems, GroupOneLinkPerSourceAndOneNotePerUnknownSkill)
{
    EXPECT_EQ(SkillImport::items(GetParam().skills), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportItems,
    testing::Values(
        ImportCase{"largestGroupFirst",
                   {fromGitHub("a", "acme", "tools"), fromGitHub("b", "acme", "other"),
                    fromGitHub("c", "acme", "tools"), fromGitHub("d", "acme", "tools")},
                   {{"https://github.com/acme/tools", true, {"a", "c", "d"}},
                    {"https://github.com/acme/other", true, {"b"}}}},
        ImportCase{"equalGroupsByAddress",
                   {fromGitHub("z", "zed", "z"), fromGitHub("a", "acme", "a")},
                   {{"https://github.com/acme/a", true, {"a"}},
                    {"https://github.com/zed/z", true, {"z"}}}},
        ImportCase{"letterCaseOfTheFirstWins",
                   {fromGitHub("a", "Acme", "tools"), fromGitHub("b", "acme", "tools"),
                    fromOrigin("c", "HTTPS://GITHUB.COM/acme/TOOLS")},
                   {{"https://github.com/Acme/tools", true, {"a", "b", "c"}}}},
        ImportCase{"bareOriginGetsTheSecureScheme",
                   {fromOrigin("a", "docs.example.com/skills"),
                    fromOrigin("b", "https://Docs.example.com/skills")},
                   {{"https://docs.example.com/skills", true, {"a", "b"}}}},
        ImportCase{"plainHttpOriginIsALink",
                   {fromOrigin("a", "http://intranet/skills")},
                   {{"http://intranet/skills", true, {"a"}}}},
        ImportCase{"otherSchemesBecomeNotes",
                   {fromOrigin("a", "file:///home/me/skills"), fromOrigin("b", "javascript://x")},
                   {{"Skill: a", false, {"a"}}, {"Skill: b", false, {"b"}}}},
        ImportCase{"ownerWithoutRepoIsANote",
                   {InstalledSkill{.name = "a", .owner = "acme"}},
                   {{"Skill: a", false, {"a"}}}},
        ImportCase{"notesCarryTheDescription",
                   {unrecorded("pdf", "Fill forms"), unrecorded("csv")},
                   {{"Skill: csv", false, {"csv"}}, {"Skill: pdf\nFill forms", false, {"pdf"}}}},
        ImportCase{"linksBeforeNotes",
                   {unrecorded("a"), fromGitHub("b", "acme", "tools")},
                   {{"https://github.com/acme/tools", true, {"b"}}, {"Skill: a", false, {"a"}}}},
        ImportCase{"notesByScalarValueNotUtf16Unit",
                   {unrecorded(QStringLiteral("😀")), unrecorded(QStringLiteral("Ａ"))},
                   {{QStringLiteral("Skill: Ａ"), false, {QStringLiteral("Ａ")}},
                    {QStringLiteral("Skill: 😀"), false, {QStringLiteral("😀")}}}},
        ImportCase{"empty", {}, {}}),
    [](const testing::TestParamInfo<ImportCase> &info) { return info.param.name; });

} // namespace

/*
 * Tests how the installer keeps the shared skill lock at .agents/.skill-lock.json.
 * writeLock(source, now) merges one entry into whatever the file holds, and readLock and
 * lockedSkills read the file back. A file with a wrong version, wrong shape or broken JSON reads
 * as empty and is copied to a timestamped backup before the next write replaces it. An unreadable
 * file makes writeLock throw and stays as it was. LockFileGuard serializes writers, within one
 * process and across two forked ones.
 */
#include "SkillTrees.h"
#include "Unprivileged.h"
#include "skills/LockFileGuard.h"
#include "skills/SkillInstaller.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SkillTrees;

namespace {

class LockFile : public SkillsFixture
{
protected:
    QString lockPath() const { return homePath(".agents/.skill-lock.json"); }
    void writeRaw(const QByteArray &bytes) const { write(lockPath(), bytes); }
    QJsonObject onDisk() const { return QJsonDocument::fromJson(read(lockPath())).object(); }
    QJsonObject entry(const QString &name) const
    {
        return onDisk()["skills"].toObject()[name].toObject();
    }
    // The leading dot makes backups hidden files, so QDir::Hidden is needed to list them.
    QStringList backups() const
    {
        return QDir(homePath(".agents"))
            .entryList({".skill-lock.json.*.bak"}, QDir::Files | QDir::Hidden);
    }
};

// A fresh entry builds sourceUrl from source and skillPath as the folder path plus /SKILL.md. Both
// times are the same now, in UTC with milliseconds.
TEST_F(LockFile, FirstWriteHoldsTheSevenKeyEntry)
{
    installer.writeLock(source("skills/pdf"), now);

    EXPECT_EQ(onDisk().keys(), QStringList({"skills", "version"}));
    EXPECT_EQ(onDisk()["version"], 3);
    const QJsonObject expected{
        {"source", "acme/tools"},
        {"sourceType", "github"},
        {"sourceUrl", "https://github.com/acme/tools.git"},
        {"skillPath", "skills/pdf/SKILL.md"},
        {"skillFolderHash", "abc123"},
        {"installedAt", "2026-03-01T09:30:00.250Z"},
        {"updatedAt", "2026-03-01T09:30:00.250Z"},
    };
    EXPECT_EQ(entry("pdf"), expected);
}

// An empty path gives a bare SKILL.md, and a missing tree hash writes an empty string rather than
// dropping the key.
TEST_F(LockFile, RootSkillWithoutTreeHash)
{
    SkillSource root = source("");
    root.treeSha.reset();
    installer.writeLock(root, now);
    EXPECT_EQ(entry("pdf")["skillPath"], "SKILL.md");
    EXPECT_EQ(entry("pdf")["skillFolderHash"], "");
}

// A string installedAt is carried over while every other field is replaced. csv's numeric
// installedAt is not a time, so it gets now.
TEST_F(LockFile, RewriteKeepsOnlyTheFirstInstallTime)
{
    writeRaw(R"({"version":3,"skills":{
        "pdf":{"installedAt":"2025-01-01T00:00:00.000Z","custom":"x","source":"old/one"},
        "csv":{"installedAt":12}}})");
    installer.writeLock(source("skills/pdf"), now);
    installer.writeLock(source("skills/csv", "csv"), now);

    EXPECT_EQ(entry("pdf")["installedAt"], "2025-01-01T00:00:00.000Z");
    EXPECT_EQ(entry("pdf")["updatedAt"], "2026-03-01T09:30:00.250Z");
    EXPECT_EQ(entry("pdf")["source"], "acme/tools");
    EXPECT_FALSE(entry("pdf").contains("custom"));
    EXPECT_EQ(entry("csv")["installedAt"], "2026-03-01T09:30:00.250Z");
}

// Unknown top-level keys, foreign entries and even a non-object entry are copied through, and a
// usable file makes no backup.
TEST_F(LockFile, OtherInstallersEntriesAndKeysSurvive)
{
    const QJsonObject foreign{{"sourceType", "well-known"},
                              {"source", "docs.example.com"},
                              {"sourceBaseUrl", "https://docs.example.com/skills"},
                              {"extra", QJsonArray{1, 2}}};
    writeRaw(QJsonDocument(QJsonObject{{"version", 3},
                                       {"lastSelectedAgents", QJsonArray{"a", "b"}},
                                       {"skills", QJsonObject{{"web", foreign}, {"odd", 7}}}})
                 .toJson());
    installer.writeLock(source("skills/pdf"), now);

    EXPECT_EQ(onDisk()["lastSelectedAgents"], (QJsonArray{"a", "b"}));
    EXPECT_EQ(entry("web"), foreign);
    EXPECT_EQ(onDisk()["skills"].toObject()["odd"], 7);
    EXPECT_TRUE(backups().isEmpty());
}

// JSON has one number type, so 3.0 counts as version 3 and csv is kept.
TEST_F(LockFile, VersionThreeWrittenAsAFractionIsUnderstood)
{
    writeRaw(R"({"version":3.0,"skills":{"csv":{"source":"a/b"}}})");
    installer.writeLock(source("skills/pdf"), now);
    EXPECT_EQ(onDisk()["skills"].toObject().keys(), QStringList({"csv", "pdf"}));
    EXPECT_TRUE(backups().isEmpty());
}

struct UnusableCase
{
    const char *name;
    QByteArray content;
};

void PrintTo(const UnusableCase &shown, std::ostream *out)
{
    *out << shown.name;
}

// Adds a parameter to the existing LockFile fixture through WithParamInterface.
class UnusableLock : public LockFile, public testing::WithParamInterface<UnusableCase>
{};

// Such a file reads as empty, and the next write starts afresh, but only after its
// content was copied aside.
TEST_P(UnusableLock, IsBackedUpThenReplaced)
{
    writeRaw(GetParam().content);
    EXPECT_TRUE(installer.lockedSkills().isEmpty());

    installer.writeLock(source("skills/pdf"), now);

    EXPECT_EQ(onDisk()["version"], 3);
    EXPECT_EQ(onDisk()["skills"].toObject().keys(), QStringList({"pdf"}));
    ASSERT_EQ(backups(), QStringList({".skill-lock.json.20260301T093000Z.bak"}));
    EXPECT_EQ(read(homePath(".agents/") + backups().first()), GetParam().content);
}

// versionTwo holds ten entries, showing none are salvaged. A string version, no version, a skills
// array, cut-off JSON and a non-object document are each rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableLock,
    testing::Values(
        UnusableCase{"versionTwo", R"({"version":2,"skills":{"a":{"source":"x/y"},"b":{},"c":{},
                     "d":{},"e":{},"f":{},"g":{},"h":{},"i":{},"j":{}}})"},
        UnusableCase{"versionAsString", R"({"version":"3","skills":{"a":{"source":"x/y"}}})"},
        UnusableCase{"noVersion", R"({"skills":{"a":{"source":"x/y"}}})"},
        UnusableCase{"skillsArray", R"({"version":3,"skills":[{"source":"x/y"}]})"},
        UnusableCase{"notJson", "{\"version\":3,"}, UnusableCase{"notAnObject", "[3]"}),
    [](const testing::TestParamInfo<UnusableCase> &info) { return info.param.name; });

// Both writes use the same now, so a name from the time alone would collide. Contents are sorted
// because name order need not follow write order.
TEST_F(LockFile, BackupsNeverOverwriteEachOther)
{
    writeRaw("first broken");
    installer.writeLock(source("skills/pdf"), now);
    writeRaw("second broken");
    installer.writeLock(source("skills/pdf"), now);

    QList<QByteArray> kept;
    for (const QString &name : backups())
        kept.append(read(homePath(".agents/") + name));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QList<QByteArray>{QByteArray("first broken"), QByteArray("second broken")}));
}

// The counts match only if every slash sits inside an escaped pair, and parsing turns them back
// into plain slashes.
TEST_F(LockFile, SlashesAreEscapedInTheBytesAndReadBackPlain)
{
    installer.writeLock(source("skills/pdf"), now);
    const QByteArray bytes = read(lockPath());
    EXPECT_TRUE(bytes.contains(R"("acme\/tools")"));
    EXPECT_EQ(bytes.count('/'), bytes.count("\\/"));
    EXPECT_EQ(installer.readLock()["skills"].toObject()["pdf"].toObject()["sourceUrl"],
              "https://github.com/acme/tools.git");
}

// Entries count when sourceType is github, missing or non-string and the source has two parts;
// Zeta's outer slashes are kept as written. Missing skillPath defaults to SKILL.md and a missing
// hash to empty. Zeta precedes alpha since Z is 0x5A and a is 0x61.
TEST_F(LockFile, LockedSkillsAreTheGitHubEntriesSortedByName)
{
    writeRaw(R"({"version":3,"skills":{
        "alpha":{"source":"acme/tools","skillPath":"a/SKILL.md","skillFolderHash":"h1"},
        "Zeta":{"sourceType":"github","source":"/acme/z/"},
        "deep":{"source":"a/b/c"},
        "word":{"source":"acme"},
        "local":{"sourceType":"well-known","source":"x/y"},
        "typeless":{"sourceType":5,"source":"x/y"},
        "broken":"acme/tools"}})");

    const QList<LockedSkill> expected{
        {"Zeta", "/acme/z/", "SKILL.md", ""},
        {"alpha", "acme/tools", "a/SKILL.md", "h1"},
        {"typeless", "x/y", "SKILL.md", ""},
    };
    EXPECT_EQ(installer.lockedSkills(), expected);
}

// UTF-16 code units would put the emoji, stored as a surrogate pair, first.
TEST_F(LockFile, LockedSkillsSortByUnicodeScalarValue)
{
    writeRaw(R"({"version":3,"skills":{
        "😀-grin":{"source":"acme/grin"},
        "Ａ-wide":{"source":"acme/wide"},
        "z-plain":{"source":"acme/plain"}}})");
    QStringList names;
    for (const LockedSkill &skill : installer.lockedSkills())
        names.append(skill.name);
    EXPECT_EQ(names, (QStringList{"z-plain", QStringLiteral("Ａ-wide"), QStringLiteral("😀-grin")}));
}

// Reading returns the skills array as written; the backup step belongs to writing.
TEST_F(LockFile, ReadingLeavesAVersionThreeFileWithoutSkillsObjectAsItIs)
{
    writeRaw(R"({"version":3,"skills":[1]})");
    EXPECT_EQ(installer.readLock()["skills"], (QJsonArray{1}));
    EXPECT_TRUE(installer.lockedSkills().isEmpty());
}

// At mode 0000, reading yields nothing but writeLock throws instead of backing up, so the bytes
// are unchanged once permission returns.
TEST_F(LockFile, AnUnreadableFileIsNeverReplaced)
{
    runUnprivileged([this] {
        const QTemporaryDir ownHome;
        const SkillInstaller own(ownHome.path(), table);
        const QString path = ownHome.path() + "/.agents/.skill-lock.json";
        write(path, R"({"version":3,"skills":{"csv":{}}})", 0000);

        EXPECT_TRUE(own.lockedSkills().isEmpty());
        EXPECT_THROW(own.writeLock(source("skills/pdf"), now), std::filesystem::filesystem_error);

        ::chmod(QFile::encodeName(path).constData(), 0600);
        EXPECT_EQ(read(path), R"({"version":3,"skills":{"csv":{}}})");
    });
}

// A second guard blocks even within one process, and after 50 ms it throws; once the first guard's
// scope ends, a new one succeeds.
TEST(LockFileGuard, ASecondGuardWaitsEvenInTheSameProcessThenGivesUp)
{
    QTemporaryDir home;
    const QString lock = home.path() + "/.agents/.skill-lock.json";
    {
        const LockFileGuard first(lock);
        EXPECT_THROW(LockFileGuard(lock, std::chrono::milliseconds(50)),
                     std::filesystem::filesystem_error);
    }
    EXPECT_NO_THROW(LockFileGuard(lock, std::chrono::milliseconds(50)));
}

// Without the guard, one writer's read-modify-write would drop entries the other wrote in
// between.
TEST_F(LockFile, TwoProcessesWritingAtOnceLoseNothing)
{
    // Two processes write 50 distinct names each, p0-0 through p1-49, so any lost update leaves
    // fewer than 100 entries.
    constexpr int perProcess = 50;
    std::vector<pid_t> children;
    for (int process = 0; process < 2; ++process) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, skipping exit handlers and gtest's reporting, so its
        // status alone tells the parent whether all writes succeeded.
        if (child == 0) {
            int status = 0;
            try {
                for (int index = 0; index < perProcess; ++index)
                    installer.writeLock(
                        source("", QStringLiteral("p%1-%2").arg(process).arg(index)), now);
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(installer.lockedSkills().size(), 2 * perProcess);
}

} // namespace

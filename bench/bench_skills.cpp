/*
 * Times the skill installer on temporary folders. It reinstalls a 200-file skill for three made-up
 * tools, lists 500 installed skills, and unpacks then removes a gzip tarball of 2,000 files.
 * Fixture files come from seeded random text, so each run writes the same bytes. Each installer is
 * built over a temporary home and a table of three tools, and the install calls pass that table's
 * tools back in. main repoints HOME before any benchmark runs.
 */
#include "skills/AgentTable.h"
#include "skills/SkillInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <unistd.h>

namespace {

// One fixed instant is given to every install, so nothing depends on the wall clock.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

// Tools "first", "second" and "third": ".first/skills" holds the first's skills, and ".first" is
// what detects it.
AgentTable threeTools()
{
    AgentTable table;
    for (const char *id : {"first", "second", "third"})
        table.tools.append(AgentTool{.id = id,
                                     .name = id,
                                     .skillsDir = QStringLiteral(".%1/skills").arg(id),
                                     .detect = {QStringLiteral(".%1").arg(id)}});
    return table;
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Makes the parent folders first. If the file fails to open, the write is silently skipped.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// Text-like bytes: compressible about as well as a repository's files.
QByteArray textBytes(std::mt19937 &random, qsizetype size)
{
    static const QByteArray words[] = {"skill ", "folder ", "install ", "the ",
                                       "of ",    "link ",   "return ",  "value\n",
                                       "{ ",     "} ",      "// why\n", "copy "};
    // Picks an index from 0 to 11, both inclusive.
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    QByteArray bytes;
    // Whole words are appended until the size is reached, then the last word is cut. For size 10,
    // "skill " plus "folder " is 13 bytes, truncated to "skill fold".
    while (bytes.size() < size)
        bytes += words[pick(random)];
    bytes.truncate(size);
    return bytes;
}

// A skill of `files` files spread over ten folders, each of `fileSize` bytes.
void makeSkill(const QString &folder, int files, qsizetype fileSize)
{
    // Seeded alike on every call, so every skill gets identical part contents.
    std::mt19937 random(11);
    writeFile(folder + QStringLiteral("/SKILL.md"),
              "---\nname: bench\ndescription: A skill for the benchmark\n---\nBody\n");
    // Starts at 1 because SKILL.md is the first file: files = 200 writes 199 parts. index % 10
    // spreads them, so index 23 goes to part3/file23.md.
    for (int index = 1; index < files; ++index)
        writeFile(folder + QStringLiteral("/part%1/file%2.md").arg(index % 10).arg(index),
                  textBytes(random, fileSize));
}

// Installing a repository's skill again over the last installation, linked for three tools.
void BM_InstallForThreeTools(benchmark::State &state)
{
    QTemporaryDir home;
    QTemporaryDir repo;
    makeSkill(repo.path() + QStringLiteral("/skills/bench"), 200, 2048);
    const SkillInstaller installer(home.path(), threeTools());
    const SkillSource source{
        .owner = "acme", .repo = "tools", .path = "skills/bench", .name = "bench"};
    // Each iteration installs over the one before it, as the comment above says. DoNotOptimize
    // keeps the result from being discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            installer.install(source, repo.path(), installer.table().tools, now));
}
BENCHMARK(BM_InstallForThreeTools)->Unit(benchmark::kMillisecond);

// The skills window's listing: folders, lock entries, front matter and tool links.
void BM_InventoryOf500Skills(benchmark::State &state)
{
    QTemporaryDir home;
    QTemporaryDir repo;
    const SkillInstaller installer(home.path(), threeTools());
    // Creates each tool's detect folder inside the temporary home before any install.
    for (const AgentTool &tool : installer.table().tools)
        QDir().mkpath(home.path() + u'/' + tool.detect.first());
    for (int index = 0; index < 500; ++index) {
        // Zero-padded to three digits: 7 gives skill-007, so the names sort in index order.
        const QString name = QStringLiteral("skill-%1").arg(index, 3, 10, QLatin1Char('0'));
        makeSkill(repo.path() + u'/' + name, 3, 512);
        installer.install(SkillSource{.owner = "acme", .repo = "tools", .path = name, .name = name},
                          repo.path(), installer.table().tools, now);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(installer.inventory());
    // inventory runs once more, outside the timed loop, only to report its size.
    state.counters["skills"] = double(installer.inventory().size());
}
BENCHMARK(BM_InventoryOf500Skills)->Unit(benchmark::kMillisecond);

// Unpacking, counted as it goes, and removing a 10 MB archive of 2,000 files.
void BM_Extract10MBArchiveOf2000Files(benchmark::State &state)
{
    QTemporaryDir stage;
    // Gives 1,999 parts of 5,000 bytes, which is 9,995,000 bytes, plus SKILL.md.
    makeSkill(stage.path() + QStringLiteral("/repo-main/skills/bench"), 2000, 5000);
    const QString archive = stage.path() + QStringLiteral("/repo.tgz");
    // tar runs from stage and packs only repo-main. Its exit code is not checked.
    QProcess::execute(QStringLiteral("/usr/bin/tar"),
                      {QStringLiteral("-czf"), archive, QStringLiteral("-C"), stage.path(),
                       QStringLiteral("repo-main")});
    for (auto _ : state) {
        const SkillInstaller::Extracted extracted = SkillInstaller::extract(archive);
        // Removing each extraction means every iteration starts from an empty place.
        extracted.remove();
    }
    state.counters["archiveBytes"] = double(QFileInfo(archive).size());
}
BENCHMARK(BM_Extract10MBArchiveOf2000Files)->Unit(benchmark::kMillisecond);

} // namespace

// The engine never touches the real home here: HOME points at a temporary folder.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    // Without XDG_DATA_HOME, lookups that follow the XDG base-directory rules fall back to a
    // folder under HOME.
    qunsetenv("XDG_DATA_HOME");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

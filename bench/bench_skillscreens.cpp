// The skills screens. Each benchmark reports the median and the 95th percentile of its
// samples in milliseconds.
#include "clips/ContentHash.h"
#include "clips/CopyEvent.h"
#include "clips/Intake.h"
#include "skills/AgentTable.h"
#include "skills/SkillInstaller.h"
#include "store/LibraryStore.h"
#include "ui/skills/models/SkillImporter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

void report(benchmark::State &state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double fraction) {
        return samples[std::min(samples.size() - 1, size_t(fraction * double(samples.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// 500 skills from 100 repositories in the real home (HOME is a temporary folder), for two
// detected tools; a library of 2,000 clips that already holds half of the repositories.
struct FiveHundredSkills
{
    FiveHundredSkills()
    {
        const QString home = qEnvironmentVariable("HOME");
        QDir().mkpath(home + QStringLiteral("/.claude"));
        QDir().mkpath(home + QStringLiteral("/.cursor"));
        const SkillInstaller installer(home, AgentTable::bundled());
        const QList<AgentTool> tools = installer.table().installed(home);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int index = 0; index < 500; ++index) {
            const QString name = QStringLiteral("skill-%1").arg(index, 3, 10, QLatin1Char('0'));
            const QString folder = repo.path() + u'/' + name;
            writeFile(folder + QStringLiteral("/SKILL.md"),
                      "---\nname: " + name.toUtf8() + "\ndescription: Skill " + name.toUtf8() +
                          " for the benchmark.\n---\nBody\n");
            installer.install(SkillSource{.owner = QStringLiteral("acme"),
                                          .repo = QStringLiteral("pack-%1").arg(index % 100),
                                          .ref = QStringLiteral("main"),
                                          .path = name,
                                          .name = name,
                                          .treeSha = QStringLiteral("abc")},
                              repo.path(), tools, now);
        }
        for (int index = 0; index < 2000; ++index) {
            const QString text =
                index < 50 ? QStringLiteral("https://github.com/acme/pack-%1").arg(index)
                           : QStringLiteral("A clip of the library, number %1").arg(index);
            if (const std::optional<Clip> clip =
                    Intake::clip(CopyEvent{.text = text, .at = QDateTime::currentDateTimeUtc()}))
                store->ingest(*clip);
        }
    }

    QTemporaryDir repo;
    QTemporaryDir library;
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openFile(library.filePath(QStringLiteral("library.sqlite")),
                               library.filePath(QStringLiteral("images")));
    QSettings settings{library.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
};

// The library window's question when it opens: inventory, grouping and one look-up per source.
void BM_OfferOnceAt500Skills(benchmark::State &state)
{
    FiveHundredSkills fixture;
    std::vector<double> samples;
    qsizetype offered = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto offer = SkillImporter::offerOnce(*fixture.store, fixture.settings);
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        offered = offer ? offer->size() : 0;
    }
    report(state, samples);
    state.counters["items"] = double(offered);
}
BENCHMARK(BM_OfferOnceAt500Skills)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

// The models read the real home: here a temporary folder. The screens draw on the offscreen
// platform at 96 dpi.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DATA_HOME");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

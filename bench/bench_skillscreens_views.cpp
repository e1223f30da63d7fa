// The skills screens on the offscreen platform (bench_skillscreens.cpp starts the
// application): the skills window over 500 installed skills, and the install sheet from the
// press of "Install" to its first progress line.
#include "clips/Clock.h"
#include "library/LibraryModel.h"
#include "platform/UrlOpener.h"
#include "skills/AgentTable.h"
#include "skills/SkillInstaller.h"
#include "skills/TarballServer.h"
#include "store/LibraryStore.h"
#include "ui/kit/ActionButton.h"
#include "ui/skills/SkillInstallSheet.h"
#include "ui/skills/SkillsWindow.h"
#include "ui/skills/models/SkillInstallModel.h"
#include "ui/skills/models/SkillsManagerModel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

class NoOpener final : public UrlOpener
{
protected:
    bool launch(const QUrl &) override { return false; }
};

template<typename Condition> bool eventually(Condition condition)
{
    const QDeadlineTimer deadline(60'000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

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

// A library, settings and a home of installed skills, made once per benchmark.
struct Surroundings
{
    explicit Surroundings(int skills)
    {
        settings =
            std::make_unique<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
        store =
            LibraryStore::openFile(folder.filePath("library.sqlite"), folder.filePath("images"));
        library = std::make_unique<LibraryModel>(
            *store, std::nullopt, LibraryModel::Environment{.settings = settings.get()});
        const QString home = qEnvironmentVariable("HOME");
        QDir().mkpath(home + "/.claude");
        QDir().mkpath(home + "/.cursor");
        const QString tree = folder.filePath("tree");
        const SkillInstaller installer(home, AgentTable::bundled());
        const QList<AgentTool> tools = installer.table().installed(home);
        for (int i = 0; i < skills; ++i) {
            const QString name = QStringLiteral("skill-%1").arg(i, 3, 10, QLatin1Char('0'));
            writeFile(tree + "/skills/" + name + "/SKILL.md",
                      "---\nname: " + name.toUtf8() +
                          "\ndescription: Helps with one kind of document, the one numbered " +
                          QByteArray::number(i) + ".\n---\nBody\n");
            installer.install({.owner = "acme",
                               .repo = "agent-skills",
                               .ref = "main",
                               .path = "skills/" + name,
                               .name = name},
                              tree, tools, QDateTime::currentDateTimeUtc());
        }
        if (skills > 0)
            library->setSkillUpdates(
                {SkillUpdate{"skill-250", "acme", "agent-skills", "skills/skill-250"}});
    }

    SkillEnvironment environment(const std::optional<QUrl> &base) const
    {
        SkillEnvironment made;
        made.settings = settings.get();
        made.apiBase = base;
        made.client = ClientEnvironment{nullptr, folder.path(), "bench"};
        return made;
    }

    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<LibraryModel> library;
    NoOpener opener;
};

void BM_SkillsWindowShownToRowsPainted(benchmark::State &state)
{
    Surroundings around(int(state.range(0)));
    std::vector<double> samples;
    for (auto _ : state) {
        SkillsWindow window(*around.library, [&] { return around.environment(std::nullopt); },
                            {*around.settings, around.opener, std::make_shared<SystemClock>()});
        QElapsedTimer timer;
        timer.start();
        window.show();
        if (!eventually([&] { return window.view()->model().loaded(); })) {
            state.SkipWithError("the skills were never listed");
            return;
        }
        benchmark::DoNotOptimize(window.grab());
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report(state, std::move(samples));
}
BENCHMARK(BM_SkillsWindowShownToRowsPainted)
    ->Name("window shown → rows painted")
    ->Arg(500)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_InstallPressedToDownloadingPainted(benchmark::State &state)
{
    Surroundings around(0);
    TarballServer host;
    const QJsonObject entry{{"name", "pdf"}, {"path", "skills/pdf"}, {"risks", QJsonArray()}};
    const QJsonObject description{{"info", QJsonObject{{"owner", "acme"},
                                                       {"repo", "agent-skills"},
                                                       {"stars", 412},
                                                       {"defaultBranch", "main"}}},
                                  {"skills", QJsonObject{{"owner", "acme"},
                                                         {"repo", "agent-skills"},
                                                         {"ref", "main"},
                                                         {"marketplace", false},
                                                         {"skills", QJsonArray{entry}}}}};
    host.serve("/api/skills/acme/agent-skills",
               {.body = QJsonDocument(description).toJson(QJsonDocument::Compact)});
    SkillEnvironment environment = around.environment(host.base());
    environment.archiveBase = host.base(); // no archive there: each run ends at once
    SkillInstallSheet sheet(std::make_shared<SkillInstallModel>(
        SkillRepoRef{"acme", "agent-skills"}, APIClient(host.base(), environment.client),
        environment));
    sheet.show();
    if (!eventually([&] { return sheet.installButton()->isEnabled(); })) {
        state.SkipWithError("the repository was never described");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        sheet.installButton()->click();
        benchmark::DoNotOptimize(sheet.grab());
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        eventually([&] { return !sheet.model().busy(); });
        state.ResumeTiming();
    }
    report(state, std::move(samples));
}
BENCHMARK(BM_InstallPressedToDownloadingPainted)
    ->Name("Install pressed → Downloading painted")
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

} // namespace

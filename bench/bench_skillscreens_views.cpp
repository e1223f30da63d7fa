// The skills screens on the offscreen platform (bench_skillscreens.cpp starts the
// application): the skills window over 500 installed skills, and the install sheet from the
// press of "Install" to its first progress line.
#include "BenchSupport.h"
#include "SkillScreensHome.h"
#include "base/Clock.h"
#include "platform/UrlOpener.h"
#include "skills/TarballServer.h"
#include "ui/kit/ActionButton.h"
#include "ui/skills/SkillInstallView.h"
#include "ui/skills/SkillsWindow.h"
#include "ui/skills/model/SkillInstallModel.h"
#include "ui/skills/model/SkillsManagerModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class NoOpener final : public UrlOpener
{
protected:
    // Opens nothing and reports failure, so no link pressed in a window leaves the benchmark.
    bool launch(const QUrl &) override { return false; }
};

void BM_SkillsWindowShownToRowsPainted(benchmark::State &state)
{
    // range(0) skills, 500 here, all from a single repository.
    SkillScreensHome around(int(state.range(0)), 1);
    // A single update entry, for skill-250, registered before any window is made.
    around.library().setSkillUpdates(
        {SkillUpdate{"skill-250", "acme", SkillScreensHome::repository(0), "skills/skill-250"}});
    NoOpener opener;
    std::vector<double> samples;
    for (auto _ : state) {
        // A new window each iteration, built before the timer starts, so construction is not in
        // the sample.
        SkillsWindow window(around.parts(), [&] { return around.environment(std::nullopt); },
                            {around.settings, opener, SystemClock::shared()});
        QElapsedTimer timer;
        timer.start();
        window.show();
        // Waits up to 60 s for the model to load. Returning here skips reportMilliseconds
        // altogether.
        if (!waitFor([&] { return window.view()->model().loaded(); }, 60'000)) {
            state.SkipWithError("the skills were never listed");
            return;
        }
        // Grabbing renders the window, so each sample runs from show() to rows painted.
        benchmark::DoNotOptimize(window.grab());
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    reportMilliseconds(state, std::move(samples));
}
// Arg(500) becomes state.range(0).
BENCHMARK(BM_SkillsWindowShownToRowsPainted)
    ->Name("window shown → rows painted")
    ->Arg(500)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_InstallPressedToDownloadingPainted(benchmark::State &state)
{
    // No installed skills and one repository: only the sheet's own request matters here.
    SkillScreensHome around(0, 1);
    TarballServer host;
    // The description the server returns: one skill, "pdf", with an empty risks list.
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
    SkillInstallView sheet(std::make_shared<SkillInstallModel>(
        SkillRepoRef{"acme", "agent-skills"}, APIClient(host.base(), environment.client),
        environment));
    sheet.show();
    // The button becomes enabled only once the description has loaded, so timing starts with the
    // sheet ready.
    if (!waitFor([&] { return sheet.installButton()->isEnabled(); }, 60'000)) {
        state.SkipWithError("the repository was never described");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        sheet.installButton()->click();
        // The sample covers the click and one rendering of the sheet that follows it.
        benchmark::DoNotOptimize(sheet.grab());
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Waiting for the model to go idle stays out of the framework's time. The sample was
        // already taken, so the next click starts with nothing in progress.
        state.PauseTiming();
        waitFor([&] { return !sheet.model().busy(); }, 60'000);
        state.ResumeTiming();
    }
    reportMilliseconds(state, std::move(samples));
}
// Fifty presses on one sheet, each after the previous run has finished.
BENCHMARK(BM_InstallPressedToDownloadingPainted)
    ->Name("Install pressed → Downloading painted")
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The skills screens. Each benchmark reports the median and the 95th percentile of its
// samples in milliseconds.
#include "BenchSupport.h"
#include "SkillScreensHome.h"
#include "clips/CopyEvent.h"
#include "clips/Intake.h"
#include "ui/skills/model/SkillImporter.h"

#include <QElapsedTimer>

namespace {

// 500 skills from 100 repositories; a library of 2,000 clips that already holds half of the
// repositories.
struct FiveHundredSkills : SkillScreensHome
{
    FiveHundredSkills()
        : SkillScreensHome(500, 100)
    {
        for (int index = 0; index < 2000; ++index) {
            const QString text =
                index < 50 ? QStringLiteral("https://github.com/acme/") +
                                 SkillScreensHome::repository(index)
                           : QStringLiteral("A clip of the library, number %1").arg(index);
            if (const std::optional<Clip> clip =
                    Intake::clip(CopyEvent{.text = text, .at = QDateTime::currentDateTimeUtc()}))
                store->ingest(*clip);
        }
    }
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
        const auto offer = SkillImporter::offerOnce(*fixture.store, fixture.settings).result();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        offered = offer ? offer->size() : 0;
    }
    reportMilliseconds(state, samples);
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
    return runOffscreenBenchmarks(argc, argv);
}

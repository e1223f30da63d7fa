/*
 * Measures presentation work over one page of 200 made-up clips: building each clip's display with
 * its meta text and short time, grouping the page into sections, and finding each clip's secondary
 * verbs. Every benchmark builds the page once, outside its timed loop, and reports clips handled
 * per second. A fixed now and calendar keep ages and sections the same from run to run. main fixes
 * the allocator's thresholds before any benchmark runs.
 */
#include "platform/ApplicationIndex.h"
#include "present/ClipDisplay.h"
#include "present/ClipGrouping.h"
#include "present/ClipVerb.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// Stands for the desktop-file index: a hash look-up.
class Applications : public ApplicationIndex
{
public:
    // Only one identifier has a name; every other one, which covers three of the four sources on
    // the page, gets none.
    std::optional<QString> applicationName(const QString &identifier) const override
    {
        if (identifier == u"org.gnome.TextEditor")
            return QStringLiteral("Text Editor");
        return std::nullopt;
    }

    std::optional<QString> iconName(const QString &) const override { return std::nullopt; }
};

// A fixed now keeps every clip's age, and so its section and short time, the same in each run.
const QDateTime now(QDate(2025, 3, 12), QTime(12, 0), QTimeZone::utc());
const DisplayCalendar calendar{QLocale(QLocale::English, QLocale::UnitedStates),
                               QTimeZone("Europe/Berlin")};

// A library page as the grid shows it: every kind, a month of days, some agent runs.
QList<Clip> libraryPage()
{
    const QStringList sources = {"org.gnome.TextEditor", "com.apple.Safari", "ios.clipboard",
                                 "org.example.tool"};
    const QList<std::pair<ClipKind, QString>> samples = {
        {ClipKind::Url, "https://www.example.com/articles/paper-index-cards"},
        {ClipKind::Text, "Meet at the station at half past nine.\nBring the tickets."},
        {ClipKind::Code, "// helper\nfn weigh(items: &[Item]) -> u32 {\n    items.len()\n}\n"},
        {ClipKind::Markdown, "# Plan\n- [ ] **Buy** milk\n- call [Bob](tel:1)\n> note"},
        {ClipKind::Color, "rgba(255, 128, 0, 0.5)"},
        {ClipKind::File, "/home/ada/Documents/report.pdf\n/home/ada/notes.txt"},
    };
    QList<Clip> clips;
    // Clip i is 3·i hours older than now, so the 200 clips span 597 hours, about 25 days. Kinds
    // cycle through the six samples and sources through the four, and every seventh clip (0, 7,
    // 14, …) is an agent clip that expires two days after now.
    for (int index = 0; index < 200; ++index) {
        Clip clip;
        clip.id = QUuid::createUuid();
        clip.createdAt = now.addSecs(-index * 3 * 3600);
        clip.kind = samples[index % samples.size()].first;
        clip.text = samples[index % samples.size()].second;
        clip.sourceApp = sources[index % sources.size()];
        clip.aiState = AIState::Done;
        // Copy counts cycle through 1, 2 and 3.
        clip.copyCount = 1 + index % 3;
        if (index % 7 == 0) {
            clip.origin = ClipOrigin::Agent;
            clip.agentClient = QStringLiteral("cli");
            clip.expiresAt = now.addDays(2);
        }
        clips.append(clip);
    }
    return clips;
}

void BM_DisplayAndMetaOfAPage(benchmark::State &state)
{
    const Applications applications;
    const SourceName sourceNames(&applications);
    const DisplayContext context{sourceNames, calendar, QStringLiteral("/home/ada")};
    const QList<Clip> clips = libraryPage();
    for (auto _ : state) {
        for (const Clip &clip : clips) {
            const ClipDisplay display(clip, now, context);
            benchmark::DoNotOptimize(display.meta());
            benchmark::DoNotOptimize(ClipDisplay::shortTime(clip.createdAt, now, calendar));
        }
    }
    // Items are clips, so the rate reads as clips per second, each with one display, its meta and
    // one short time.
    state.SetItemsProcessed(int64_t(state.iterations()) * clips.size());
}
BENCHMARK(BM_DisplayAndMetaOfAPage);

void BM_SectionsOfAPage(benchmark::State &state)
{
    const QList<Clip> clips = libraryPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipGrouping::sections(clips, true, false, now, calendar));
    state.SetItemsProcessed(int64_t(state.iterations()) * clips.size());
}
BENCHMARK(BM_SectionsOfAPage);

void BM_VerbsOfAPage(benchmark::State &state)
{
    const QList<Clip> clips = libraryPage();
    for (auto _ : state) {
        for (const Clip &clip : clips)
            benchmark::DoNotOptimize(ClipVerb::secondary(clip, true));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * clips.size());
}
BENCHMARK(BM_VerbsOfAPage);

} // namespace

int main(int argc, char **argv)
{
    // glibc moves its thresholds as large blocks are freed, so whether a run reuses freed memory
    // or takes fresh pages would depend on the runs before it. Fixed, every run reuses it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Free memory goes back to the system only once 256 MiB lies unused at the top of the heap.
    // Together with the 32 MiB mapping threshold, blocks below 32 MiB come from the heap and stay
    // there for the next run.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    // An argument the library does not know ends the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

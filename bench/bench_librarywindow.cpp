#include "BenchSupport.h"
#include "LibraryFiles.h"
#include "base/SecureRandom.h"
#include "capture/CaptureController.h"
#include "clips/ContentHash.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeFileRevealer.h"
#include "fakes/FakeUrlOpener.h"
#include "library/InstallRequests.h"
#include "library/LibraryLists.h"
#include "library/LibraryModel.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "store/LibraryStore.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/librarywindow/ClipGridView.h"
#include "ui/librarywindow/LibraryWindow.h"
#include "ui/librarywindow/SideColumn.h"
#include "ui/librarywindow/TokenSearchField.h"
#include "ui/librarywindow/model/LibraryViewState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList vocabulary = {
    u"river"_s,  u"bridge"_s, u"meeting"_s, u"invoice"_s, u"deploy"_s, u"garden"_s,
    u"recipe"_s, u"travel"_s, u"budget"_s,  u"server"_s,  u"notes"_s,  u"design"_s,
    u"kernel"_s, u"window"_s, u"market"_s,  u"health"_s,  u"school"_s, u"letter"_s,
    u"planet"_s, u"camera"_s, u"friday"_s,  u"review"_s,  u"answer"_s, u"python"_s,
};
const QList<Collection> shelves = {Collection::Read, Collection::Ideas, Collection::Reference,
                                   Collection::Code, Collection::Tools, Collection::Prompts};

QString words(std::mt19937 &random, int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(vocabulary[random() % vocabulary.size()]);
    return picked.join(u' ');
}

// A mixed library: snippets and pages of text, code, links with titles, colours, file paths
// and Markdown, on shelves, over two years; every fortieth clip secret.
Clip libraryClip(std::mt19937 &random, int index, const QDateTime &now)
{
    Clip clip{.id = SecureRandom::uuid(),
              .createdAt = now.addSecs(-qint64(random() % (2 * 365 * 24 * 3600))),
              .aiState = AIState::Done};
    switch (index % 8) {
    case 0:
        clip.kind = ClipKind::Url;
        clip.text = u"https://example.com/%1/%2"_s.arg(vocabulary[random() % 24]).arg(index);
        clip.title = words(random, 5);
        break;
    case 1:
        clip.kind = ClipKind::Code;
        clip.text = u"for (auto &%1 : %2) {\n    %3(%1);\n}"_s.arg(
            vocabulary[random() % 24], vocabulary[random() % 24], vocabulary[random() % 24]);
        break;
    case 2:
        clip.kind = ClipKind::Color;
        clip.text = u"#%1"_s.arg(int(random() % 0xFFFFFF), 6, 16, QLatin1Char('0')).toUpper();
        break;
    case 3:
        clip.kind = ClipKind::File;
        clip.text = u"/home/ada/%1/%2.pdf"_s.arg(vocabulary[random() % 24], words(random, 2));
        break;
    case 4:
        clip.kind = ClipKind::Markdown;
        clip.text =
            u"## %1\n- %2\n- %3"_s.arg(words(random, 3), words(random, 4), words(random, 4));
        break;
    default:
        clip.kind = ClipKind::Text;
        clip.text = random() % 10 >= 7 ? words(random, 140) : words(random, 2 + int(random() % 6));
        break;
    }
    clip.text += u" %1"_s.arg(index);
    clip.contentHash = ContentHash::ofText(clip.text);
    if (index % 40 == 9)
        clip.sensitive = SensitiveReason::ApiKey;
    if (random() % 3 != 0)
        clip.collection = shelves[random() % shelves.size()];
    return clip;
}

QTemporaryDir &folder()
{
    static QTemporaryDir made;
    return made;
}

QString libraryOf(int clipCount)
{
    static LibraryFiles files([](std::mt19937 &random, int index, int, const QDateTime &now) {
        return libraryClip(random, index, now);
    });
    return files.of(clipCount);
}

// Runs events until done holds, waking for each event: QTest::qWaitFor sleeps 10 ms between
// its checks, and the shared waitFor spins, which the main thread's CPU time would count.
bool waitWoken(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(30'000);
    QTimer wake;
    wake.start(50);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// A library window over a library file, with fakes for the clipboard and the desktop.
struct Bench
{
    explicit Bench(int clipCount)
        : store(LibraryStore::openFile(libraryOf(clipCount), folder().filePath(u"images"_s)))
        , settings(folder().filePath(u"settings-%1.ini"_s.arg(clipCount)), QSettings::IniFormat)
        , model(*store, std::nullopt, LibraryModel::Environment{.settings = &settings})
    {
        settings.clear();
    }

    LibraryView::Services services()
    {
        return LibraryView::Services{
            .model = model,
            .parts = LibraryParts::of(model),
            .settings = settings,
            .kit = kit,
            .clipboard = clipboard,
            .opener = opener,
            .revealer = revealer,
            .clock = SystemClock::shared(),
            .onActivate = [](const Clip &) { return true; },
        };
    }

    // Runs events until the grid has painted a list that came after `after` paints.
    bool paintedAfter(int after, const std::function<bool()> &ready)
    {
        return waitWoken(
            [&] { return ready() && window && window->view()->grid()->paintCount() > after; });
    }

    std::unique_ptr<LibraryStore> store;
    QSettings settings;
    LibraryModel model;
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names, DisplayCalendar::current(), u"/home/ada"_s};
    KitImages images{folder().filePath(u"images"_s), folder().filePath(u"cache"_s), applications};
    KitContext kit{display, SystemClock::shared(), images};
    FakeClipboard clipboard;
    FakeUrlOpener opener;
    FakeFileRevealer revealer;
    std::unique_ptr<LibraryWindow> window;
};

// CPU time of the calling thread: beside the wall time, it tells load from work.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double percentile(const std::vector<double> &values, double fraction)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size() - 1) + 0.5))];
}

void report(benchmark::State &state, const std::vector<double> &milliseconds)
{
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = percentile(milliseconds, 0.95);
    state.SetLabel(u"%1 clips, pixel ratio %2"_s.arg(state.range(0))
                       .arg(qApp->devicePixelRatio())
                       .toStdString());
}

// From the window being asked to show to its first grid painted with clips.
void BM_OpenToFirstGrid(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        bench.model.setFilter(
            LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .limit = 200});
        QElapsedTimer timer;
        timer.start();
        bench.window =
            std::make_unique<LibraryWindow>(bench.services(), LibraryWindow::SkillSheets{});
        bench.window->resize(1200, 700);
        bench.window->show();
        const bool painted = bench.paintedAfter(0, [&] {
            return bench.model.clips().size() == 200 &&
                   bench.model.filter().scope == LibraryFilter::Scope::recent();
        });
        const double elapsed = millisecondsSince(timer);
        if (!painted)
            state.SkipWithError("the grid never painted");
        times.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);
        bench.window.reset();
    }
    report(state, times);
}

// From a key typed in the search field to the grid painted with that search's list.
void BM_KeystrokeToGrid(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    bench.window = std::make_unique<LibraryWindow>(bench.services(), LibraryWindow::SkillSheets{});
    bench.window->resize(1200, 700);
    bench.window->show();
    bench.paintedAfter(0, [&] { return !bench.model.clips().isEmpty(); });
    QLineEdit *field = bench.window->view()->searchField()->lineEdit();
    field->setFocus();
    ClipGridView *grid = bench.window->view()->grid();
    // The query whose rows the model took last, and the grid's paints at that moment.
    QString rowsFor;
    int paintsAtRows = 0;
    QObject::connect(&bench.model.lists(), &LibraryLists::clipsChanged, [&] {
        rowsFor = bench.model.filter().query;
        paintsAtRows = grid->paintCount();
    });
    std::vector<double> times;
    std::vector<double> listings;
    std::vector<double> mainThread;
    // "de" lists deploy, design and garden clips, "des" design alone: every key changes
    // the rows, and both lists fill from the newest clips.
    bench.window->view()->state().search().setText(u"de"_s);
    waitWoken([&] { return rowsFor == u"de"_s && grid->paintCount() > paintsAtRows; });
    // A search has no daily card: its column slides away first, painting the grid under it
    // on every frame, which is not a keystroke's work.
    waitWoken([&] { return !bench.window->view()->side()->isVisible(); });
    bool typed = false;
    for (auto _ : state) {
        const QString word = typed ? u"de"_s : u"des"_s;
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMilliseconds();
        // Where the time goes: the list query off the main thread, then the grid's paint.
        double listed = 0;
        const QMetaObject::Connection arrival =
            QObject::connect(&bench.model.lists(), &LibraryLists::clipsChanged, [&] {
                if (listed == 0)
                    listed = millisecondsSince(timer);
            });
        QTest::keyClick(field, typed ? Qt::Key_Backspace : Qt::Key_S);
        typed = !typed;
        const bool painted =
            waitWoken([&] { return rowsFor == word && grid->paintCount() > paintsAtRows; });
        const double elapsed = millisecondsSince(timer);
        mainThread.push_back(threadCpuMilliseconds() - cpuBefore);
        QObject::disconnect(arrival);
        if (!painted)
            state.SkipWithError("the grid never painted the search");
        times.push_back(elapsed);
        listings.push_back(listed);
        state.SetIterationTime(elapsed / 1e3);
    }
    report(state, times);
    state.counters["list_median_ms"] = percentile(listings, 0.5);
    state.counters["list_p95_ms"] = percentile(listings, 0.95);
    state.counters["main_cpu_median_ms"] = percentile(mainThread, 0.5);
}

// One frame of scrolling: the grid moved by a wheel step and painted again.
void BM_ScrollFrame(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    bench.window = std::make_unique<LibraryWindow>(bench.services(), LibraryWindow::SkillSheets{});
    bench.window->resize(1200, 700);
    bench.window->show();
    bench.paintedAfter(0, [&] { return bench.model.clips().size() == 200; });
    ClipGridView *grid = bench.window->view()->grid();
    QScrollBar *bar = grid->verticalScrollBar();
    std::vector<double> times;
    int direction = 1;
    for (auto _ : state) {
        if (bar->value() + 60 > bar->maximum() || (direction < 0 && bar->value() < 60))
            direction = -direction;
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + direction * 60);
        grid->viewport()->repaint();
        const double elapsed = millisecondsSince(timer);
        times.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);
    }
    report(state, times);
}

// The store's list query alone, for the filter the window sets while "de" and "des" are
// typed in turn: wall and CPU time of the thread that reads.
void BM_SearchListQuery(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    // The model's own first reads and the file's pages out of the way.
    bench.store->fetch(LibraryFilter{.query = u"de"_s});
    QTest::qWait(200);
    std::vector<double> times;
    std::vector<double> cpu;
    bool typed = false;
    for (auto _ : state) {
        const LibraryFilter filter{.scope = LibraryFilter::Scope::recent(),
                                   .query = typed ? u"de"_s : u"des"_s,
                                   .limit = LibraryViewState::listLimit};
        typed = !typed;
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMilliseconds();
        const QList<Clip> rows = bench.store->fetch(filter);
        cpu.push_back(threadCpuMilliseconds() - cpuBefore);
        const double elapsed = millisecondsSince(timer);
        if (rows.size() != filter.limit)
            state.SkipWithError("the search did not fill the list");
        times.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);
    }
    report(state, times);
    state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
}

BENCHMARK(BM_OpenToFirstGrid)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchListQuery)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeToGrid)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFrame)
    ->Arg(10'000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// --pixel-ratio=2 draws everything at twice the pixels.
int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--pixel-ratio=2") == 0)
            qputenv("QT_SCALE_FACTOR", "2");
    }
    return runOffscreenBenchmarks(argc, argv);
}

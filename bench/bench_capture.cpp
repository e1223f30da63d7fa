// Time from a copy made by another program to the copy event, on a private Xvfb display.
// The other program stamps each copy with CLOCK_MONOTONIC; the event is stamped on
// arrival with the same clock.
#include "capture/PasteboardWatcher.h"
#include "platform/QtClipboard.h"
#include "x11/HelperProcess.h"
#include "x11/VirtualDisplay.h"

#include <QGuiApplication>
#include <QHash>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct CopyRun
{
    QList<double> latenciesMs; // of the copies that arrived
    int made = 0;
};

// Has the helper make `copies` copies `gapMs` apart and matches each event to its copy.
CopyRun runCopies(int copies, int gapMs)
{
    QtClipboard clipboard;
    PasteboardWatcher watcher(clipboard, PasteboardWatcher::defaultInterval,
                              [] { return QStringLiteral("bench"); });
    QHash<QString, qint64> arrivals;
    QObject::connect(&watcher, &PasteboardWatcher::copied, [&arrivals](const CopyEvent &event) {
        arrivals.insert(event.text, monotonicNanoseconds());
    });
    watcher.start();

    HelperProcess owner(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                        {"--copies", QString::number(copies), "--gap", QString::number(gapMs)});
    const QString last = QStringLiteral("copy %1").arg(copies);
    // The last copy is the one left on the clipboard; waiting for it, and a moment more,
    // gives every earlier event its chance to arrive.
    [[maybe_unused]] const bool lastArrived =
        QTest::qWaitFor([&] { return arrivals.contains(last); }, 30'000);
    QTest::qWait(200);

    CopyRun run;
    for (int number = 1; number <= copies; ++number) {
        const QStringList stamp =
            owner.waitForLine(QStringLiteral("copied %1").arg(number), 0).split(u' ');
        if (stamp.isEmpty() || stamp.first().isEmpty())
            continue;
        ++run.made;
        const auto arrived = arrivals.constFind(QStringLiteral("copy %1").arg(number));
        if (arrived != arrivals.constEnd())
            run.latenciesMs.append(double(*arrived - stamp.first().toLongLong()) / 1e6);
    }
    return run;
}

double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype index = std::min(values.size() - 1, qsizetype(fraction * values.size()));
    return values.at(index);
}

// Copies far enough apart that each is read on its own.
void BM_CopyToEventLatency(benchmark::State &state)
{
    CopyRun run;
    for (auto _ : state)
        run = runCopies(100, 50);
    state.counters["median_ms"] = percentile(run.latenciesMs, 0.5);
    state.counters["p95_ms"] = percentile(run.latenciesMs, 0.95);
    state.counters["arrived"] = double(run.latenciesMs.size());
    state.counters["copies"] = double(run.made);
}
BENCHMARK(BM_CopyToEventLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty copies 10 ms apart: how many become events.
void BM_QuickSuccessiveCopies(benchmark::State &state)
{
    CopyRun run;
    for (auto _ : state)
        run = runCopies(20, 10);
    state.counters["arrived"] = double(run.latenciesMs.size());
    state.counters["copies"] = double(run.made);
    state.counters["median_ms"] = percentile(run.latenciesMs, 0.5);
    state.counters["p95_ms"] = percentile(run.latenciesMs, 0.95);
}
BENCHMARK(BM_QuickSuccessiveCopies)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    VirtualDisplay display;
    if (display.name().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QGuiApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

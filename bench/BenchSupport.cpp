/*
 * Shared helpers for the benchmark programs. One starts an offscreen QApplication and hands
 * control to Google Benchmark. One pumps Qt events until a condition holds. The others turn
 * elapsed time and the process's memory into the numbers the benchmarks report.
 */
#include "BenchSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>

int runOffscreenBenchmarks(int argc, char **argv)
{
    // Both variables are set before the QApplication is built, because Qt picks its platform and
    // font settings when the application starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // done() is tested before the deadline, so a condition that already holds returns at once. The
    // last call checks again after the final round of events.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

double millisecondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void reportMilliseconds(benchmark::State &state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double fraction) {
        // The index is floor(fraction × size), held to the last element. With 10 samples the
        // median is samples[5] and the 95th percentile is samples[9], since 9.5 floors to 9. With
        // one sample both are samples[0].
        return samples[std::min(samples.size() - 1, size_t(fraction * double(samples.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
}

double pssMegabytes()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

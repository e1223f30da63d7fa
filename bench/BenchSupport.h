#pragma once

#include "platform/ApplicationIndex.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

// What the benchmarks share.

// An application index that knows no application: the benchmarks draw no source icons.
class NoApplications final : public ApplicationIndex
{
public:
    std::optional<QString> applicationName(const QString &) const override { return {}; }
    std::optional<QString> iconName(const QString &) const override { return {}; }
};

// Runs the benchmarks in a QApplication on the offscreen platform at 96 dpi, so that
// figures and pictures are the same on every machine.
int runOffscreenBenchmarks(int argc, char **argv);

// Runs events until done holds or the time is up, waking at least every millisecond, so that
// the wait adds little to what is measured. Returns done().
bool waitFor(const std::function<bool()> &done, int timeoutMs = 20'000);

double millisecondsSince(const QElapsedTimer &timer);

// The median and the 95th percentile of the samples, in milliseconds, as counters.
void reportMilliseconds(benchmark::State &state, std::vector<double> samples);

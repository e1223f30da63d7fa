/*
 * Times one evaluation of the spring easing curve for Theme::Motion::lift, with progress stepping
 * by 0.001 from 0 and going back to 0 once it reaches 1.
 */
#include "BenchSupport.h"
#include "ui/kit/Theme.h"

#include <benchmark/benchmark.h>

namespace {

void springCurveValue(benchmark::State &state)
{
    const QEasingCurve curve = springCurve<Theme::Motion::lift>();
    qreal progress = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.valueForProgress(progress));
        progress = progress >= 1 ? 0 : progress + 0.001;
    }
}
BENCHMARK(springCurveValue);

} // namespace

// Widgets draw on the offscreen platform at 96 dpi.
int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}

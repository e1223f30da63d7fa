/*
 * Times Intake::clip on copies of differing size and shape: one short sentence, 10 kB and 1 MB of
 * repeated code, 1 MB of repeated prose, and two 48 kB crafted texts. Each long text repeats one
 * unit and is cut to its exact length, and runIntake times only the call, reporting two bytes per
 * character.
 */
#include "clips/CopyEvent.h"
#include "clips/Intake.h"

#include <benchmark/benchmark.h>

namespace {

QString repeated(const QString &unit, qsizetype bytes)
{
    // Enough whole units to pass the length, then cut: a 3-character unit at 48,000 takes 16,001
    // copies (48,003 characters), trimmed to 48,000.
    return unit.repeated(bytes / unit.size() + 1).left(bytes);
}

QString proseText(qsizetype bytes)
{
    return repeated(QStringLiteral("The river bends past the mill, where the old road meets the "
                                   "bridge. Nobody remembers when it was built, or why.\n"),
                    bytes);
}

QString sourceText(qsizetype bytes)
{
    return repeated(
        QStringLiteral("    if (count > limit) {\n        total += weigh(items[count]);\n"
                       "        return std::max(total, 0);\n    }\n"),
        bytes);
}

void runIntake(benchmark::State &state, const QString &text)
{
    // Built once, outside the timed loop, so the same event and stamp go in every call.
    const CopyEvent event{.text = text, .at = QDateTime::currentDateTimeUtc()};
    for (auto _ : state)
        benchmark::DoNotOptimize(Intake::clip(event));
    // QString holds UTF-16, two bytes for each character.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}

void BM_IntakeShortText(benchmark::State &state)
{
    runIntake(state, QStringLiteral("Meet at the station at half past nine."));
}

void BM_IntakeSource10kB(benchmark::State &state)
{
    runIntake(state, sourceText(10'000));
}

void BM_IntakeProse1MB(benchmark::State &state)
{
    runIntake(state, proseText(1'000'000));
}

void BM_IntakeSource1MB(benchmark::State &state)
{
    runIntake(state, sourceText(1'000'000));
}

// Inputs on which two of the kind patterns grow with the square of the text.
void BM_IntakeCraftedTagLines48kB(benchmark::State &state)
{
    runIntake(state, repeated(QStringLiteral("<a\n"), 48'000));
}

void BM_IntakeCraftedBrackets48kB(benchmark::State &state)
{
    runIntake(state, repeated(QStringLiteral("[x "), 48'000));
}

} // namespace

BENCHMARK(BM_IntakeShortText);
BENCHMARK(BM_IntakeSource10kB);
BENCHMARK(BM_IntakeProse1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntakeSource1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntakeCraftedTagLines48kB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntakeCraftedBrackets48kB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

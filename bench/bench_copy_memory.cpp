// What large text copies cost in memory once the lists have shown them: Pss before, after
// one 10 MB text copied, and after ten more, each read when the library list, the recent list,
// the counts and the daily summary have been read again with the copy in them. Runs in real
// time.
#include "BenchSupport.h"
#include "clips/ContentHash.h"
#include "clips/CopyEvent.h"
#include "library/CopySink.h"
#include "library/LibraryLists.h"
#include "library/LibraryModel.h"
#include "store/LibraryStore.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype largeTextLength = 10'000'000;

// A text of about 10 MB in lines of code, made different from every other by its stamp.
QString largeText(const QString &stamp)
{
    static const QString line = QStringLiteral("    total += weights[index] * values[index]; // ");
    QString text = stamp + QLatin1Char('\n');
    text.reserve(largeTextLength + line.size() + 16);
    for (int number = 0; text.size() < largeTextLength; ++number)
        text += line + QString::number(number) + QLatin1Char('\n');
    return text;
}

bool listed(const QList<Clip> &clips, const QString &hash)
{
    return std::any_of(clips.begin(), clips.end(),
                       [&hash](const Clip &clip) { return clip.contentHash == hash; });
}

// Copies count large texts and waits until the library list and the recent list (read with
// the counts and the summary) show the last, then for the readers to settle.
bool copyLargeTexts(LibraryModel &model, int count, int &round)
{
    QString hash;
    for (int index = 0; index < count; ++index) {
        const QString text = largeText(QStringLiteral("copy %1").arg(++round));
        hash = ContentHash::ofText(text);
        model.copySink().take(CopyEvent{.text = text, .at = QDateTime::currentDateTimeUtc()});
    }
    const bool shown = waitFor(
        [&] { return listed(model.recent(), hash) && listed(model.clips(), hash); }, 120'000);
    waitFor([] { return false; }, 2'000);
    return shown;
}

void BM_LargeTextCopyMemory(benchmark::State &state)
{
    for (auto _ : state) {
        FolderLibrary library;
        LibraryModel model(*library.store, std::nullopt,
                           LibraryModel::Environment{.settings = &library.settings});
        int round = 0;
        model.copySink().take(CopyEvent{.text = QStringLiteral("a first small copy"),
                                        .at = QDateTime::currentDateTimeUtc()});
        waitFor([&] { return !model.recent().isEmpty() && model.today(); });
        waitFor([] { return false; }, 2'000);

        const double before = pssMegabytes();
        if (!copyLargeTexts(model, 1, round)) {
            state.SkipWithError("the copy never reached the lists");
            return;
        }
        const double afterOne = pssMegabytes();
        if (!copyLargeTexts(model, 10, round)) {
            state.SkipWithError("the copies never reached the lists");
            return;
        }
        const double afterTen = pssMegabytes();

        state.counters["pss_before_mb"] = before;
        state.counters["pss_after_one_mb"] = afterOne;
        state.counters["pss_after_eleven_mb"] = afterTen;
        state.counters["kept_after_one_mb"] = afterOne - before;
        state.counters["kept_after_eleven_mb"] = afterTen - before;
    }
}
BENCHMARK(BM_LargeTextCopyMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

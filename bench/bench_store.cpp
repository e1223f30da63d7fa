#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "store/Calendar.h"
#include "store/ClipTable.h"
#include "store/IndexUpkeep.h"
#include "store/KindFilter.h"
#include "store/LibraryFilter.h"
#include "store/LibraryMigrations.h"
#include "store/LibraryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>
#include <time.h>
#include <vector>

namespace {

// Made-up words, so that texts have realistic word lengths and repetition.
QStringList vocabulary()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(2, 11);
    std::uniform_int_distribution<int> letter('a', 'z');
    QStringList words{QStringLiteral("river"), QStringLiteral("bridge"), QStringLiteral("parser")};
    while (words.size() < 3000) {
        QString word;
        for (int i = length(random); i > 0; --i)
            word.append(QChar(letter(random)));
        words.append(word);
    }
    return words;
}

// Seven in ten are short snippets, the rest pages of about a thousand characters.
QString realisticText(std::mt19937 &random, const QStringList &words)
{
    std::uniform_int_distribution<qsizetype> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> kind(0, 9);
    const int targetLength = kind(random) < 7 ? 40 : 1000;
    QString text;
    while (text.size() < targetLength)
        text += words[pick(random)] + QLatin1Char(' ');
    return text;
}

Clip clipWithText(const QString &text, const QDateTime &createdAt)
{
    return Clip{.id = SecureRandom::uuid(),
                .createdAt = createdAt,
                .kind = ClipKind::Text,
                .text = text,
                .contentHash = ContentHash::ofText(text)};
}

// A library file of the given size, built once per run in one transaction.
QString libraryOf(int clipCount)
{
    static QTemporaryDir folder;
    static std::map<int, QString> built;
    if (const auto found = built.find(clipCount); found != built.end())
        return found->second;

    const QString path = folder.filePath(QStringLiteral("library-%1.sqlite").arg(clipCount));
    const auto database = Database::openFile(path);
    database->migrate(libraryMigrations());
    const QStringList words = vocabulary();
    std::mt19937 random(clipCount);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-365);
    database->write([&](Connection &db) {
        for (int i = 0; i < clipCount; ++i) {
            const Clip clip = clipWithText(realisticText(random, words), start.addSecs(i * 60));
            ClipTable::insert(db, ClipRecord{clip, true, std::nullopt});
        }
    });
    built.emplace(clipCount, path);
    return path;
}

// A clip of a lived-in library: kinds, shelves (some moved by the user), tags, sources, pins,
// keepers, reading values and agent clips, created at any time over two years.
Clip livedInClip(std::mt19937 &random, const QStringList &words, const QDateTime &now)
{
    static const QStringList sources{
        QStringLiteral("org.mozilla.firefox"), QStringLiteral("org.kde.konsole"),
        QStringLiteral("ios.notes"),           QStringLiteral("extension.reader"),
        QStringLiteral("com.jetbrains.clion"), QStringLiteral("org.gnome.TextEditor")};
    static const QList<ClipKind> kinds{ClipKind::Text, ClipKind::Text,    ClipKind::Text,
                                       ClipKind::Url,  ClipKind::Code,    ClipKind::Markdown,
                                       ClipKind::Json, ClipKind::Command, ClipKind::Image};
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<qint64> age(0, 2LL * 365 * 24 * 3600);
    const auto pick = [&random](const auto &list) {
        return list[std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(random)];
    };
    Clip clip = clipWithText(realisticText(random, words), now.addSecs(-age(random)));
    clip.kind = pick(kinds);
    clip.sourceApp = pick(sources);
    clip.aiState = percent(random) < 90 ? AIState::Done : AIState::Pending;
    if (percent(random) < 70)
        clip.collection = pick(allCollections());
    if (percent(random) < 10)
        clip.userCollection = pick(allCollections());
    clip.tags = {pick(words.mid(0, 40)), pick(words.mid(0, 40))};
    clip.pinned = percent(random) < 1;
    if (const int tier = percent(random); tier < 30)
        clip.tier = tier < 15 ? Tier::Keeper : Tier::Ephemeral;
    if (clip.kind == ClipKind::Url) {
        clip.readingValue = percent(random) < 60 ? std::optional(percent(random)) : std::nullopt;
        clip.readAt = percent(random) < 50 ? std::optional(clip.createdAt) : std::nullopt;
    }
    if (percent(random) < 2) {
        clip.origin = ClipOrigin::Agent;
        clip.kept = percent(random) < 50;
    }
    if (percent(random) < 3)
        clip.deletedAt = clip.createdAt;
    return clip;
}

// A lived-in library of the given size with every migration, built once per run.
QString livedInLibraryOf(int clipCount)
{
    static QTemporaryDir folder;
    static std::map<int, QString> built;
    if (const auto found = built.find(clipCount); found != built.end())
        return found->second;

    const QString path = folder.filePath(QStringLiteral("lived-in-%1.sqlite").arg(clipCount));
    LibraryStore::openFile(path, {});
    const auto database = Database::openFile(path);
    const QStringList words = vocabulary();
    std::mt19937 random(clipCount);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    database->write([&](Connection &db) {
        for (int i = 0; i < clipCount; ++i)
            ClipTable::insert(db, ClipRecord{livedInClip(random, words, now), true, std::nullopt});
    });
    built.emplace(clipCount, path);
    return path;
}

void fetchFromLivedIn(benchmark::State &state, const LibraryFilter &filter)
{
    const auto store = LibraryStore::openFile(livedInLibraryOf(int(state.range(0))), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(store->fetch(filter));
}

LibraryFilter listOf(LibraryFilter::Scope scope, const QString &query = {},
                     LibraryFilter::Sort sort = LibraryFilter::Sort::Newest)
{
    return LibraryFilter{.scope = std::move(scope), .query = query, .limit = 100, .sort = sort};
}

// The lists the screens observe, each re-read after every write.
void BM_ListTimeline(benchmark::State &state)
{
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::timeline()));
}

void BM_ListRecent(benchmark::State &state)
{
    LibraryFilter recent = listOf(LibraryFilter::Scope::recent());
    recent.limit = 12;
    fetchFromLivedIn(state, recent);
}

void BM_ListPinned(benchmark::State &state)
{
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::pinned()));
}

void BM_ListShelf(benchmark::State &state)
{
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::collection(Collection::Ideas)));
}

void BM_ListShelfByValue(benchmark::State &state)
{
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::collection(Collection::Read), {},
                                   LibraryFilter::Sort::Value));
}

void BM_ListAgents(benchmark::State &state)
{
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::agents()));
}

void BM_ListKeepers(benchmark::State &state)
{
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::keepers()));
}

void BM_ListUnsorted(benchmark::State &state)
{
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::unsorted()));
}

void BM_ListTag(benchmark::State &state)
{
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::tag(vocabulary().at(5))));
}

// Searches as typed into the timeline; the last two match nothing, so they read every row.
void BM_SearchLivedIn(benchmark::State &state)
{
    static const QStringList queries{
        QStringLiteral("river"),        QStringLiteral("river bridge"),
        QStringLiteral("pars"),         QStringLiteral("kind:code"),
        QStringLiteral("shelf:ideas"),  QStringLiteral("tag:") + vocabulary().at(7),
        QStringLiteral("from:firefox"), QStringLiteral("last month"),
        QStringLiteral("zzqxv"),        QStringLiteral("iverbri")};
    const QString query = queries.at(state.range(1));
    state.SetLabel(query.toStdString());
    fetchFromLivedIn(state, listOf(LibraryFilter::Scope::timeline(), query));
}

void BM_CountsLivedIn(benchmark::State &state)
{
    const auto store = LibraryStore::openFile(livedInLibraryOf(int(state.range(0))), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(store->counts());
}

void BM_TodayLivedIn(benchmark::State &state)
{
    const auto store = LibraryStore::openFile(livedInLibraryOf(int(state.range(0))), {});
    const Calendar calendar = Calendar::current();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->today(QDateTime::currentDateTimeUtc(), calendar, 5));
}

void BM_SearchFacetsLivedIn(benchmark::State &state)
{
    const auto store = LibraryStore::openFile(livedInLibraryOf(int(state.range(0))), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(store->searchFacets(60));
}

// A timeline list asked for while the library window reads its facets, as it does when it
// opens and after every write: the time until the list's rows are in hand.
void BM_ListWhileFacetsRead(benchmark::State &state)
{
    const auto store = LibraryStore::openFile(livedInLibraryOf(int(state.range(0))), {});
    const LibraryFilter timeline = listOf(LibraryFilter::Scope::timeline());
    for (auto _ : state) {
        std::atomic<bool> reading = false;
        std::thread facets([&] {
            reading = true;
            benchmark::DoNotOptimize(store->searchFacets(60));
        });
        while (!reading)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto asked = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store->fetch(timeline));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
        facets.join();
    }
}

// A copy of the lived-in library, so that what a benchmark deletes leaves the others' alone.
std::unique_ptr<LibraryStore> copyOfLivedIn(int clipCount, const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("library.sqlite"));
    QFile::copy(livedInLibraryOf(clipCount), path);
    return LibraryStore::openFile(path, {});
}

// Deletes the newest clips one at a time, as a user does: their words stay in the index until
// it is merged.
void deleteNewest(LibraryStore &store, int count)
{
    LibraryFilter newest = listOf(LibraryFilter::Scope::timeline());
    newest.limit = count;
    for (const Clip &clip : store.fetch(newest))
        store.deleteClip(clip.id);
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// This thread's processor time, which a loaded machine's waits for the disk leave out.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// A copy of the lived-in library, with a 10 MB text copied last when the second argument
// is 1.
std::unique_ptr<LibraryStore> livedInWithLargeClip(const benchmark::State &state,
                                                   const QTemporaryDir &folder)
{
    auto store = copyOfLivedIn(int(state.range(0)), folder);
    if (state.range(1) == 1) {
        QString text;
        while (text.size() < 10'000'000)
            text +=
                QStringLiteral("a long line of copied log output, number %1\n").arg(text.size());
        // Pinned: a hundredth of the library is, and the list shows pinned clips first.
        Clip large = clipWithText(text, QDateTime::currentDateTimeUtc());
        large.pinned = true;
        store->ingest(large);
    }
    return store;
}

// The timeline list with (1) or without (0) a 10 MB text among its rows, the first of them.
void BM_ListTimelineWithLargeClip(benchmark::State &state)
{
    const QTemporaryDir folder;
    const auto store = livedInWithLargeClip(state, folder);
    const LibraryFilter timeline = listOf(LibraryFilter::Scope::timeline());
    for (auto _ : state)
        benchmark::DoNotOptimize(store->fetch(timeline));
}

// The same list narrowed to a kind group, which is read from the newest rows first.
void BM_ListKindWithLargeClip(benchmark::State &state)
{
    const QTemporaryDir folder;
    const auto store = livedInWithLargeClip(state, folder);
    LibraryFilter texts = listOf(LibraryFilter::Scope::timeline());
    texts.kind = KindFilter::Text;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->fetch(texts));
}

// The merge that drops the words of a hundred deleted clips, its steps one after another.
// The longest step is the longest a caller on another thread waits for the store meanwhile;
// its processor time is the part that does not depend on the disk.
void BM_IndexMergeAfterDeletions(benchmark::State &state)
{
    const QTemporaryDir folder;
    const auto store = copyOfLivedIn(int(state.range(0)), folder);
    double longestStep = 0;
    double longestStepCpu = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        deleteNewest(*store, 100);
        state.ResumeTiming();
        for (bool first = true;; first = false) {
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = threadCpuMilliseconds();
            const bool more = store->mergeIndexStep(first);
            longestStep = std::max(longestStep, millisecondsSince(start));
            longestStepCpu = std::max(longestStepCpu, threadCpuMilliseconds() - startCpu);
            ++steps;
            if (!more)
                break;
        }
    }
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    state.counters["longest_step_ms"] = longestStep;
    state.counters["longest_step_cpu_ms"] = longestStepCpu;
}

// Asks for no wait at all, so that the upkeep merges as soon as clips are deleted.
class NoDelayClock final : public Clock
{
public:
    QDateTime now() const override { return SystemClock::shared().now(); }
    std::chrono::steady_clock::time_point monotonic() const override
    {
        return SystemClock::shared().monotonic();
    }
    std::unique_ptr<Wait> after(std::chrono::milliseconds, std::function<void()> action) override
    {
        return SystemClock::shared().after(std::chrono::milliseconds(0), std::move(action));
    }
};

// Timeline lists read by this thread, as the main thread reads, after a hundred deletions until
// the index upkeep, merging on its own thread, ends a merge: the time until the rows are in
// hand while the merge runs.
void BM_ListDuringIndexUpkeep(benchmark::State &state)
{
    const QTemporaryDir folder;
    const auto store = copyOfLivedIn(int(state.range(0)), folder);
    NoDelayClock noDelay;
    IndexUpkeep upkeep(*store, noDelay);
    std::atomic<int> merges = 0;
    QObject::connect(
        &upkeep, &IndexUpkeep::merged, &upkeep, [&merges] { ++merges; }, Qt::DirectConnection);
    const LibraryFilter timeline = listOf(LibraryFilter::Scope::timeline());
    std::vector<double> samples;
    for (auto _ : state) {
        deleteNewest(*store, 100);
        const int before = merges;
        do {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(store->fetch(timeline));
            samples.push_back(millisecondsSince(start));
        } while (merges == before);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["lists"] = double(samples.size());
    state.counters["p95_ms"] = samples[samples.size() * 95 / 100];
    state.counters["longest_ms"] = samples.back();
}

// Closing the library with the newest clip just deleted, as a quit right after a deletion
// does: the store merges the index before it lets go, so that the clip's words leave the file.
void BM_CloseAfterDeletion(benchmark::State &state)
{
    const QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store = copyOfLivedIn(int(state.range(0)), folder);
    for (auto _ : state) {
        state.PauseTiming();
        deleteNewest(*store, 1);
        state.ResumeTiming();
        store.reset();
        state.PauseTiming();
        store = LibraryStore::openFile(folder.filePath(QStringLiteral("library.sqlite")), {});
        state.ResumeTiming();
    }
}

void BM_IngestOneTransactionEach(benchmark::State &state)
{
    QTemporaryDir folder;
    const auto store =
        LibraryStore::openFile(folder.filePath(QStringLiteral("library.sqlite")), {});
    const QStringList words = vocabulary();
    std::mt19937 random(1);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int i = 0;
    for (auto _ : state)
        store->ingest(clipWithText(realisticText(random, words) + QString::number(i++), now));
    state.SetItemsProcessed(state.iterations());
}

void runQuery(benchmark::State &state, const QString &query)
{
    const auto store = LibraryStore::openFile(libraryOf(int(state.range(0))), {});
    LibraryFilter filter;
    filter.query = query;
    filter.limit = 100;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->fetch(filter));
}

void BM_QueryOneWord(benchmark::State &state)
{
    runQuery(state, QStringLiteral("river"));
}

void BM_QueryTwoWords(benchmark::State &state)
{
    runQuery(state, QStringLiteral("river bridge"));
}

void BM_QueryPrefix(benchmark::State &state)
{
    runQuery(state, QStringLiteral("pars"));
}

void BM_Counts(benchmark::State &state)
{
    const auto store = LibraryStore::openFile(libraryOf(int(state.range(0))), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(store->counts());
}

} // namespace

BENCHMARK(BM_IngestOneTransactionEach)->Iterations(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryOneWord)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTwoWords)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryPrefix)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Counts)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ListTimeline)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTimelineWithLargeClip)
    ->ArgsProduct({{100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListKindWithLargeClip)
    ->ArgsProduct({{100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRecent)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPinned)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListShelf)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListShelfByValue)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAgents)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListKeepers)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListUnsorted)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTag)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLivedIn)
    ->ArgsProduct({{100'000}, benchmark::CreateDenseRange(0, 9, 1)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountsLivedIn)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodayLivedIn)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFacetsLivedIn)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWhileFacetsRead)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_IndexMergeAfterDeletions)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseAfterDeletion)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListDuringIndexUpkeep)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The index upkeep observes the store from a thread of its own, which needs an application.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

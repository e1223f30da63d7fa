#include "clips/ContentHash.h"
#include "clips/SecureRandom.h"
#include "store/ClipTable.h"
#include "store/LibraryFilter.h"
#include "store/LibraryMigrations.h"
#include "store/LibraryStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <random>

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

BENCHMARK_MAIN();

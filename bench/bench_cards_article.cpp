#include "library/LibraryModel.h"
#include "present/MarkdownSegments.h"
#include "store/LibraryStore.h"
#include "ui/reader/ArticleBody.h"
#include "ui/reader/ArticleReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

// About `size` characters of the Markdown a server extracts from a long page: headings,
// paragraphs with emphasis, code spans and links, lists, quotes, code and pictures.
QString mixedArticle(qsizetype size)
{
    QString markdown;
    for (int section = 0; markdown.size() < size; ++section) {
        markdown += QStringLiteral("## Section %1\n\n").arg(section);
        for (int paragraph = 0; paragraph < 4; ++paragraph)
            markdown +=
                QStringLiteral(
                    "Kestrels *hover* into the wind and **drop** on voles; see the "
                    "[field notes](https://example.com/notes/%1) and `wing_loading` figures. The "
                    "survey counted birds along hedges, verges and the edges of open fields, where "
                    "short grass makes prey easy to see from above.\n\n")
                    .arg(section);
        markdown += QStringLiteral("- small falcon\n- hovers\n1. spring\n2. summer\n\n");

        if (section % 10 == 0)
            markdown += QStringLiteral("![Kestrel](https://example.com/k%1.png)\n\n").arg(section);
    }
    return markdown;
}

QString megabyteArticle()
{
    return mixedArticle(1'000'000);
}

// One line repeated to about `size` characters, between an opening and a closing line.
QString repeatedLines(const QString &line, qsizetype size, const QString &around = QString())
{
    QString markdown = around;
    markdown.reserve(size + 2 * around.size());
    while (markdown.size() + line.size() <= size)
        markdown += line;
    return markdown + around;
}

// The shapes of article a long page can make: what the server extracts from many list
// items, from a long quotation, from a long listing of code, from many tiny preformatted
// blocks, from one listing of very short lines and from a run of rules.
enum class ArticleShape { Mixed, LongList, LongQuote, LongCode, TinyCodes, ShortLines, Rules };

QString articleOfShape(ArticleShape shape, qsizetype size)
{
    switch (shape) {
    case ArticleShape::Mixed:
        return mixedArticle(size);
    case ArticleShape::LongList:
        return repeatedLines(QStringLiteral("- x\n"), size);
    case ArticleShape::LongQuote:
        return repeatedLines(QStringLiteral("> q\n\n"), size);
    case ArticleShape::LongCode:
        return repeatedLines(QStringLiteral("    total += weights[index] * values[index];\n"), size,
                             QStringLiteral("```\n"));
    case ArticleShape::TinyCodes:
        return repeatedLines(QStringLiteral("```\nx\n```\n\n"), size);
    case ArticleShape::ShortLines:
        return repeatedLines(QStringLiteral("i++\n"), size, QStringLiteral("```\n"));
    case ArticleShape::Rules:
        return repeatedLines(QStringLiteral("---\n"), size);
    }
    return {};
}

const char *shapeName(ArticleShape shape)
{
    switch (shape) {
    case ArticleShape::Mixed:
        return "mixed";
    case ArticleShape::LongList:
        return "long list";
    case ArticleShape::LongQuote:
        return "long quote";
    case ArticleShape::LongCode:
        return "long code block";
    case ArticleShape::TinyCodes:
        return "tiny code blocks";
    case ArticleShape::ShortLines:
        return "code of short lines";
    case ArticleShape::Rules:
        return "rules";
    }
    return "";
}

void articleParsed(benchmark::State &state)
{
    const QString markdown = megabyteArticle();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownSegments::of(MarkdownBlocks::parse(markdown)));
    state.SetBytesProcessed(state.iterations() * markdown.size() * 2);
}
BENCHMARK(articleParsed)->Unit(benchmark::kMillisecond);

// An article that is not set by then counts as never set.
constexpr qint64 giveUpAfter = 30'000;

// How long the shared pool takes to finish every task it holds.
double untilPoolFree()
{
    QElapsedTimer clock;
    clock.start();
    QThreadPool::globalInstance()->waitForDone(int(giveUpAfter));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return clock.nsecsElapsed() / 1e6;
}

// The reader opening an article that the server has already answered: until the first
// slice of text is drawn, until the last piece is set, the longest single pass of the main
// thread's event loop on the way, and how soon the shared pool is free once it closes, after
// setting and while setting.
void readerWithLongArticle(benchmark::State &state)
{
    const auto shape = ArticleShape(state.range(0));
    const qsizetype size = state.range(1) << 20;
    state.SetLabel(
        QStringLiteral("%1, %2 MiB").arg(shapeName(shape)).arg(state.range(1)).toStdString());
    QTemporaryDir folder;
    auto store = LibraryStore::openInMemory(folder.filePath(QStringLiteral("images")));
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    LibraryModel model(*store, std::nullopt, {.settings = &settings});
    Clip clip{.id = QUuid::createUuid(),
              .createdAt = QDateTime::currentDateTimeUtc(),
              .kind = ClipKind::Url,
              .text = QStringLiteral("https://example.com/kestrels"),
              .contentHash = QStringLiteral("bench")};
    clip = store->ingest(clip);
    const Article article{.markdown = articleOfShape(shape, size),
                          .title = QStringLiteral("Kestrels")};
    double firstScreen = 0;
    double done = 0;
    double longestStep = 0;
    double poolFree = 0;
    bool allSet = true;
    const auto environment = [&article] {
        ReaderEnvironment environment{.apiBase = QUrl(QStringLiteral("http://127.0.0.1:9"))};
        environment.article = [&article](const APIClient &, const QUuid &) {
            return QtFuture::makeReadyFuture(article);
        };
        return environment;
    };
    for (auto _ : state) {
        auto reader = std::make_unique<ArticleReader>(*store, model.edits(), clip, environment());
        reader->resize(720, 900);
        QElapsedTimer clock;
        clock.start();
        // A step is one pass of the event loop; between passes the thread rests briefly
        // instead of spinning, as a waiting event loop would.
        double longest = 0;
        reader->show();
        double shownAt = -1;
        while (!reader->isSet() && clock.elapsed() < giveUpAfter) {
            const qint64 before = clock.nsecsElapsed();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, (clock.nsecsElapsed() - before) / 1e6);
            QThread::usleep(200);
            if (shownAt < 0 && !reader->body()->isEmpty()) {
                reader->repaint();
                shownAt = clock.nsecsElapsed() / 1e6;
            }
        }
        allSet = allSet && reader->isSet();
        done += clock.nsecsElapsed() / 1e6;
        // The page as it is read: drawn at its end, where the last slices went.
        const qint64 before = clock.nsecsElapsed();
        reader->scrollArea()->verticalScrollBar()->setValue(
            reader->scrollArea()->verticalScrollBar()->maximum());
        reader->repaint();
        longest = std::max(longest, (clock.nsecsElapsed() - before) / 1e6);
        firstScreen += shownAt;
        longestStep = std::max(longestStep, longest);
        reader.reset();
        poolFree += untilPoolFree();

        // Closed while it is being set, as soon as its first page shows.
        reader = std::make_unique<ArticleReader>(*store, model.edits(), clip, environment());
        reader->resize(720, 900);
        reader->show();
        clock.restart();
        while (reader->body()->isEmpty() && !reader->isSet() && clock.elapsed() < giveUpAfter)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        reader.reset();
        poolFree = std::max(poolFree, untilPoolFree());
    }
    state.counters["first_screen_ms"] = firstScreen / double(state.iterations());
    state.counters["done_ms"] = done / double(state.iterations());
    state.counters["longest_step_ms"] = longestStep;
    state.counters["pool_free_after_close_ms"] = poolFree;
    state.counters["set"] = allSet ? 1 : 0;
}

void longArticleArguments(benchmark::internal::Benchmark *benchmark)
{
    for (const int mebibytes : {1, 2}) {
        for (const ArticleShape shape :
             {ArticleShape::Mixed, ArticleShape::LongList, ArticleShape::LongQuote,
              ArticleShape::LongCode, ArticleShape::TinyCodes, ArticleShape::ShortLines,
              ArticleShape::Rules})
            benchmark->Args({int(shape), mebibytes});
    }
}
BENCHMARK(readerWithLongArticle)
    ->Apply(longArticleArguments)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
